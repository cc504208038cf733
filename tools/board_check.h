#pragma once
// The level checker: every board of a folder must parse, keep the layout
// rules and have a solution. Boards are numbered 01.txt, 02.txt, ... without
// gaps, because the scene names its levels by those numbers.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "block/board_file.h"
#include "solver.h"

namespace tumble::check {

struct BoardReport {
    std::string label;
    bool ok = false;
    bool readable = false;  // read and parsed; the problems are of layout or solution
    std::vector<std::string> problems;  // empty when ok
    solver::Solution solution;
};

struct FolderReport {
    bool ok = false;
    std::vector<std::string> problems;  // of the folder itself (numbering, no boards)
    std::vector<BoardReport> boards;
};

// Checks one board file; `label` names it in messages.
BoardReport checkBoard(const std::filesystem::path& file, const std::string& label);
// Checks every *.txt board of a folder, in file-name order.
FolderReport checkFolder(const std::filesystem::path& dir);
// One line per board ("FILE: ok, N moves" or "FILE: reason"); returns the
// exit status: 0 all good, 1 a board breaks a rule or has no solution, 2 a
// board cannot be read or parsed, or the folder is not one of boards.
int printReport(const FolderReport& report, std::ostream& out, std::ostream& err);

// The board files of a folder in level order.
std::vector<std::filesystem::path> boardFiles(const std::filesystem::path& dir);

}  // namespace tumble::check
