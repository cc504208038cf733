#pragma once
// The level checker: every board of a folder must parse, keep the layout
// rules and have a solution. Boards are numbered 01.txt, 02.txt, ... without
// gaps, because the scene names its levels by those numbers.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "boards/board_file.h"
#include "puzzles/solver.h"

namespace tumble::check {

struct BoardReport {
    std::string label;
    bool ok = false;
    bool readable = false;  // read and parsed; the problems are of layout or solution
    std::vector<std::string> problems;  // empty when ok
    solver::Solution solution;  // of a rolling-block board
    std::size_t length = 0;     // moves of the shortest solution, either kind of board
    std::size_t states = 0;     // states the solver explored
};

struct FolderReport {
    bool ok = false;
    std::vector<std::string> problems;  // of the folder itself (numbering, no boards)
    std::vector<BoardReport> boards;
};

// Checks one board file, rolling-block or paint (a paint board's grid
// follows "paint:"); `label` names it in messages.
BoardReport checkBoard(const std::filesystem::path& file, const std::string& label);
// The same for a board file's text (a generated board, one typed in).
BoardReport checkText(const std::string& text, const std::string& label);
// Checks every *.txt board of a folder, in file-name order.
FolderReport checkFolder(const std::filesystem::path& dir);
// What a check found, worst first wins: a board that cannot be read (or a
// folder that is not one of boards) outweighs a board that breaks a rule.
enum class Verdict { AllGood, BoardFails, BadInput };

// One line per board ("FILE: ok, N moves" or "FILE: reason").
Verdict printReport(const FolderReport& report, std::ostream& out, std::ostream& err);

// Where the hint digits of a board stray from its solution: digits 1..k each
// once, without gaps, and the solution's block covers the cell of digit 1,
// then later (or at once) the cell of digit 2, and so on. Empty when they trace it.
std::vector<std::string> hintPathProblems(const board::Board& board, const solver::Solution& solution);
// A hints grid whose digits 1..9 trace the solution (at most nine marks,
// spread along it, the last on the hole), as the board file writes it.
std::string hintGridFor(const board::Board& board, const solver::Solution& solution);

// The board files of a folder in level order: every entry named *.txt, so
// that one the checker cannot read is named rather than left out. `ec` says
// why the folder could not be listed (the files then are those listed so far).
std::vector<std::filesystem::path> boardFiles(const std::filesystem::path& dir, std::error_code& ec);
std::vector<std::filesystem::path> boardFiles(const std::filesystem::path& dir);

}  // namespace tumble::check
