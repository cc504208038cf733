/*
 * Checks puzzle boards by parsing and solving them, and gathers what is wrong as lines of text.
 * checkFolder lists the boards, tests their numbering and passes each to checkBoard, which reads
 * the file and leaves the judging to checkText. There a paint board goes to the paint solver, and
 * another board to the layout rules, the block solver and the hint check. A board is ok exactly
 * when its problem list is empty, and printReport turns the finished reports into output and a
 * verdict. The two hint functions replay a block solution move by move, one to test the digits of
 * a board and the other to place new ones.
 */
#include "puzzles/board_check.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "boards/board_text.h"
#include "puzzles/paint_solver.h"
#include "runtime/text.h"

namespace tumble::check {

std::vector<std::filesystem::path> boardFiles(const std::filesystem::path& dir, std::error_code& ec) {
    // Every *.txt entry, whatever it is: one that is not a readable board
    // (a pipe, a link loop, a folder) is then reported by name, not skipped.
    std::vector<std::filesystem::path> files;
    std::filesystem::directory_iterator it(dir, ec), end;
    // increment(ec) reports a failure through ec instead of throwing, so the loop ends and the
    // files found so far are still returned.
    for (; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".txt") files.push_back(it->path());
    // Directory order is unspecified, and the numbering test in checkFolder compares by position,
    // so the list must be sorted.
    std::sort(files.begin(), files.end());
    return files;
}

// Drops the error: a folder that cannot be listed gives an empty or partial list here.
std::vector<std::filesystem::path> boardFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    return boardFiles(dir, ec);
}

namespace {

std::string where(board::Pos p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")"; }

// Where the block lies after each move of the solution.
std::vector<solver::State> pathOf(const board::Board& b, const solver::Solution& s) {
    // The start state is left out: entry i is where the block lies after move i + 1, so the path
    // is as long as the move list.
    std::vector<solver::State> path;
    solver::State at = solver::startState(b);
    for (solver::Move m : s.moves) {
        at = solver::step(b, at, m).next;
        path.push_back(at);
    }
    return path;
}

bool covers(const solver::State& s, board::Pos p) {
    for (board::Pos c : solver::covered(s))
        if (c == p) return true;
    return false;
}

}  // namespace

std::vector<std::string> hintPathProblems(const board::Board& b, const solver::Solution& s) {
    std::vector<std::string> problems;
    // Indexed by the digit itself; slot 0 stays empty because digit 0 means no digit on the cell.
    std::vector<std::vector<board::Pos>> cells(10);
    for (int z = 0; z < b.height; ++z)
        for (int x = 0; x < b.width; ++x)
            if (int d = b.hintDigitAt({x, z})) cells[static_cast<std::size_t>(d)].push_back({x, z});
    int highest = 0;
    // The highest digit present sets the range that must be full: digits 1, 2 and 4 give 4, and 3
    // is reported missing. A board without digits gives 0 and passes.
    for (int d = 1; d <= 9; ++d)
        if (!cells[static_cast<std::size_t>(d)].empty()) highest = d;
    for (int d = 1; d <= highest; ++d) {
        const auto& at = cells[static_cast<std::size_t>(d)];
        if (at.empty()) problems.push_back("hint digit " + std::to_string(d) + " is missing (digits run 1, 2, 3, ... without gaps)");
        if (at.size() > 1) problems.push_back("hint digit " + std::to_string(d) + " marks more than one cell");
    }
    // The walk below takes the front cell of each digit, so each must be present, and it needs a
    // solution to replay.
    if (!problems.empty() || !s.found) return problems;
    std::vector<solver::State> path = pathOf(b, s);
    std::size_t from = 0;
    for (int d = 1; d <= highest; ++d) {
        board::Pos p = cells[static_cast<std::size_t>(d)].front();
        // Starts at the state that matched the previous digit, not after it, so a block covering
        // two cells can satisfy two digits at once.
        std::size_t i = from;
        while (i < path.size() && !covers(path[i], p)) ++i;
        if (i == path.size()) {
            problems.push_back("hint digit " + std::to_string(d) + " at " + where(p) +
                               " is not on the solution's path" +
                               (d > 1 ? " after digit " + std::to_string(d - 1) : std::string()) + " (" +
                               solver::movesText(s.moves) + ")");
            // Later digits are searched from this one's place on the path, so without it they
            // cannot be judged.
            break;
        }
        from = i;
    }
    return problems;
}

std::string hintGridFor(const board::Board& b, const solver::Solution& s) {
    std::vector<char> grid(static_cast<std::size_t>(b.width * b.height), '.');
    std::vector<solver::State> path = pathOf(b, s);
    // A solution without moves gives no marks, so the loop and its division by marks are skipped
    // and the grid is all dots.
    const std::size_t marks = std::min<std::size_t>(9, path.size());
    char digit = '1';
    std::size_t last = 0;
    // The index below is k * n / marks rounded up, less one. With 20 states and 9 marks, k = 1
    // gives 28 / 9 - 1 = 2 and k = 9 gives 188 / 9 - 1 = 19, the final state.
    for (std::size_t k = 1; k <= marks; ++k) {
        // Evenly along the path, never before the previous mark; skip cells already marked.
        std::size_t i = std::max(last, (k * path.size() + marks - 1) / marks - 1);
        for (; i < path.size(); ++i) {
            board::Pos p = solver::covered(path[i]).front();
            char& cell = grid[static_cast<std::size_t>(p.z * b.width + p.x)];
            if (cell != '.') continue;
            // The digit advances only when a mark is placed, so a round that finds no free cell
            // leaves no gap in the numbering.
            cell = digit++;
            last = i;
            break;
        }
    }
    std::string out;
    // Row z = 0 is the bottom one, while the text is written from the top row down.
    for (int z = b.height - 1; z >= 0; --z) {
        out.append(grid.begin() + z * b.width, grid.begin() + (z + 1) * b.width);
        out += '\n';
    }
    return out;
}

BoardReport checkBoard(const std::filesystem::path& file, const std::string& label) {
    std::string error, text;
    if (!board::readText(file, label, text, error)) {
        // readable stays false here, which later makes the verdict BadInput and not BoardFails.
        BoardReport r;
        r.label = label;
        r.problems.push_back(error);
        return r;
    }
    return checkText(text, label);
}

BoardReport checkText(const std::string& text, const std::string& label) {
    BoardReport r;
    r.label = label;
    std::string error;
    if (paint::isPaintBoard(text)) {
        paint::Board p;
        if (!paint::parseBoard(text, label, p, error)) {
            r.problems.push_back(error);
            return r;
        }
        r.readable = true;
        paintsolver::Solution s = paintsolver::solve(p);
        r.length = s.moves.size();
        r.states = s.statesExplored;
        // A search that ran out of memory budget proves nothing about the board, so it is told
        // apart from one that tried every reachable state.
        if (s.tooLarge)
            r.problems.push_back(label + ": search too large (stopped at its " +
                                 std::to_string(paintsolver::kSearchBytes >> 20) + " MB budget after " +
                                 std::to_string(s.statesExplored) + " states without a solution)");
        else if (!s.found)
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
    // Set as soon as the text parses, so that problems found from here on count as a failing
    // board, not as bad input.
    r.readable = true;
    for (const std::string& p : board::layoutProblems(b)) r.problems.push_back(label + ": " + p);
    r.solution = solver::solve(b);
    r.length = r.solution.moves.size();
    r.states = r.solution.statesExplored;
    if (!r.solution.found)
        r.problems.push_back(label + ": no solution (" + std::to_string(r.solution.statesExplored) +
                             " states reachable, none wins)");
    // Also runs for an unsolved board; then just the digits' numbering is checked.
    for (const std::string& p : hintPathProblems(b, r.solution)) r.problems.push_back(label + ": " + p);
    r.ok = r.problems.empty();
    return r;
}

FolderReport checkFolder(const std::filesystem::path& dir) {
    FolderReport report;
    std::string dirLabel = dir.string();
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(dir, ec);
    // Type none means the status query itself failed. A path that does not exist has type
    // not_found and is reported as not a folder below.
    if (status.type() == std::filesystem::file_type::none) {
        report.problems.push_back(dirLabel + ": cannot be read (" + ec.message() + ")");
        return report;
    }
    if (!std::filesystem::is_directory(status)) {
        report.problems.push_back(dirLabel + ": not a folder");
        return report;
    }
    auto files = boardFiles(dir, ec);
    if (ec) {
        report.problems.push_back(dirLabel + ": cannot be read (" + ec.message() + ")");
        return report;
    }
    if (files.empty()) report.problems.push_back(dirLabel + ": no board files (*.txt)");
    for (std::size_t i = 0; i < files.size(); ++i) {
        char expected[32];
        // Files 01, 02 and 04 fail at i = 2, where 03.txt is expected. One gap shifts the names
        // after it, so the first mismatch is the only one reported.
        std::snprintf(expected, sizeof expected, "%02zu.txt", i + 1);
        if (files[i].filename() != expected) {
            report.problems.push_back(dirLabel + ": boards must be numbered 01.txt, 02.txt, ... without gaps; found " +
                                      files[i].filename().string() + " where " + expected + " belongs");
            break;
        }
    }
    // Boards are checked even when the numbering is wrong, so one run shows both sorts of problem.
    for (const auto& f : files) report.boards.push_back(checkBoard(f, f.string()));
    report.ok = report.problems.empty() &&
                std::all_of(report.boards.begin(), report.boards.end(), [](const BoardReport& b) { return b.ok; });
    return report;
}

Verdict printReport(const FolderReport& report, std::ostream& out, std::ostream& err) {
    bool badInput = false;
    for (const std::string& p : report.problems) err << oneLine(p) << '\n';
    for (const BoardReport& b : report.boards) {
        if (b.ok)
            out << b.label << ": ok, " << b.length << " moves (" << b.states << " states)\n";
        else
            for (const std::string& p : b.problems) err << oneLine(p) << '\n';
        badInput = badInput || !b.readable;
    }
    // A folder problem, such as a gap in the numbering, gives BadInput even if each board is ok.
    if (badInput || !report.problems.empty()) return Verdict::BadInput;
    return report.ok ? Verdict::AllGood : Verdict::BoardFails;
}

}  // namespace tumble::check
