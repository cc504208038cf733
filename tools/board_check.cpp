#include "board_check.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "paint_solver.h"

namespace tumble::check {

std::vector<std::filesystem::path> boardFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

BoardReport checkBoard(const std::filesystem::path& file, const std::string& label) {
    BoardReport r;
    r.label = label;
    std::string error, text;
    if (!paint::readText(file, label, text, error)) {
        r.problems.push_back(error);
        return r;
    }
    if (paint::isPaintBoard(text)) {
        paint::Board p;
        if (!paint::parseBoard(text, label, p, error)) {
            r.problems.push_back(error);
            return r;
        }
        paintsolver::Solution s = paintsolver::solve(p);
        r.length = s.moves.size();
        r.states = s.statesExplored;
        if (!s.found)
            r.problems.push_back(label + ": no solution (" + std::to_string(s.statesExplored) +
                                 " states reachable, none eats all the paint)");
        r.ok = r.problems.empty();
        return r;
    }
    board::Board b;
    if (!board::parseBoard(text, label, b, error)) {
        r.problems.push_back(error);
        return r;
    }
    for (const std::string& p : board::layoutProblems(b)) r.problems.push_back(label + ": " + p);
    r.solution = solver::solve(b);
    r.length = r.solution.moves.size();
    r.states = r.solution.statesExplored;
    if (!r.solution.found)
        r.problems.push_back(label + ": no solution (" + std::to_string(r.solution.statesExplored) +
                             " states reachable, none wins)");
    r.ok = r.problems.empty();
    return r;
}

FolderReport checkFolder(const std::filesystem::path& dir) {
    FolderReport report;
    std::string dirLabel = dir.string();
    if (!std::filesystem::is_directory(dir)) {
        report.problems.push_back(dirLabel + ": not a folder");
        return report;
    }
    auto files = boardFiles(dir);
    if (files.empty()) report.problems.push_back(dirLabel + ": no board files (*.txt)");
    for (std::size_t i = 0; i < files.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "%02zu.txt", i + 1);
        if (files[i].filename() != expected) {
            report.problems.push_back(dirLabel + ": boards must be numbered 01.txt, 02.txt, ... without gaps; found " +
                                      files[i].filename().string() + " where " + expected + " belongs");
            break;
        }
    }
    for (const auto& f : files) report.boards.push_back(checkBoard(f, f.string()));
    report.ok = report.problems.empty() &&
                std::all_of(report.boards.begin(), report.boards.end(), [](const BoardReport& b) { return b.ok; });
    return report;
}

int printReport(const FolderReport& report, std::ostream& out, std::ostream& err) {
    for (const std::string& p : report.problems) err << p << '\n';
    for (const BoardReport& b : report.boards) {
        if (b.ok)
            out << b.label << ": ok, " << b.length << " moves (" << b.states << " states)\n";
        else
            for (const std::string& p : b.problems) err << p << '\n';
    }
    return report.ok ? 0 : 1;
}

}  // namespace tumble::check
