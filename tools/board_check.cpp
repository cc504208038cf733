/*
 * Checks a folder of board files and turns the result into printed lines and an exit status.
 * checkFolder lists the files, tests their numbering and runs checkBoard on each; printReport then
 * reads the finished FolderReport. Problems are collected as text instead of stopping the run, so
 * one bad board does not hide the others.
 */
#include "board_check.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "app/app.h"
#include "runtime/text.h"

namespace tumble::check {

std::vector<std::filesystem::path> boardFiles(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields no entries, and checkFolder then
    // reports it as having no boards.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    // Directory order is unspecified, and checkFolder compares each name with its index.
    std::sort(files.begin(), files.end());
    return files;
}

BoardReport checkBoard(const std::filesystem::path& file, const std::string& label) {
    BoardReport r;
    r.label = label;
    board::Board b;
    std::string error;
    if (!board::readBoardFile(file, label, b, error)) {
        r.problems.push_back(error);
        return r;
    }
    // Set before the layout and solver checks: their failures leave the board readable, which
    // printReport needs to choose the status.
    r.readable = true;
    for (const std::string& p : board::layoutProblems(b)) r.problems.push_back(label + ": " + p);
    r.solution = solver::solve(b);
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
        // With 01.txt and 03.txt, index 1 expects 02.txt and finds 03.txt. A gap shifts the files
        // after it, so only the first mismatch is reported.
        if (files[i].filename() != expected) {
            report.problems.push_back(dirLabel + ": boards must be numbered 01.txt, 02.txt, ... without gaps; found " +
                                      files[i].filename().string() + " where " + expected + " belongs");
            break;
        }
    }
    for (const auto& f : files) report.boards.push_back(checkBoard(f, f.string()));
    // all_of is true for an empty list; the "no board files" problem keeps an empty folder from
    // passing.
    report.ok = report.problems.empty() &&
                std::all_of(report.boards.begin(), report.boards.end(), [](const BoardReport& b) { return b.ok; });
    return report;
}

int printReport(const FolderReport& report, std::ostream& out, std::ostream& err) {
    bool badInput = false;
    for (const std::string& p : report.problems) err << oneLine(p) << '\n';
    for (const BoardReport& b : report.boards) {
        if (b.ok)
            out << b.label << ": ok, " << b.solution.moves.size() << " moves (" << b.solution.statesExplored
                << " states)\n";
        else
            for (const std::string& p : b.problems) err << oneLine(p) << '\n';
        badInput = badInput || !b.readable;
    }
    // Same statuses as the game: a file it cannot take is bad input.
    if (badInput || !report.problems.empty()) return kExitBadInput;
    // Reached only when the folder has no problems and every board was read, so a failure here is
    // one of layout or solution.
    return report.ok ? kExitOk : kExitFailure;
}

}  // namespace tumble::check
