#pragma once
// Board files: a level of the rolling-block set drawn as a plain-text grid.
// The scene expander and the solver read boards through this one parser, so
// what the designer draws is what the game builds and what the solver checks.
//
//   # name: First steps
//   # teaches: rolling; standing the block upright in the hole
//   # caption: Stand the block upright on the hole to finish.
//   board:
//   ..oooo
//   .oSooH
//   hints:
//   ...*..
//
// The top row is the far side (+z), columns run to the right (+x). The
// legend is in levels/block/README.md and in `symbolName` below. Lines
// starting with '#' are comments; the "name:" and "teaches:" comments make
// the header, and an optional "caption:" is the sentence the player reads on
// entering the level (the levels that bring something new have one). The hints grid, if any, lies over the board grid: '*' or a digit
// marks a hint cell, '.' or a space marks none. Digits 1, 2, 3, ... give the
// order in which the solution passes the marked cells (the checker holds the
// boards to it); '*' marks a cell without an order.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tumble::board {

// The largest board, in columns and in rows: far beyond any playable level,
// small enough that a board loads, plays and is solved at once.
constexpr int kMaxBoardSide = 100;

enum class Cell : char {
    Void = '.',
    Tile = 'o',
    Start = 'S',
    Hole = 'H',
    Fragile = 'F',
    In = 'I',             // drop-through: the block comes out on the exit tile
    Exit = 'E',
    Shrink = '-',         // "ScaleDown"
    Grow = '+',           // "ScaleUp"
    SlideLeft = '<',
    SlideRight = '>',
    SlideForward = '^',
    SlideBackward = 'v',
    Trigger = 'T',        // "Feature1": reveals the hidden tiles, removes the wall
    Hidden = 'h',         // void until the reveal, a tile after it
    Wall = 'W',           // a tile barred by the wall until the reveal
};

// The symbol's meaning for messages and the legend; null for an unknown symbol.
const char* symbolName(char symbol);
bool isSlide(Cell c);
// The slide tile's direction name ("Left", "Right", "Forward", "Backward") and grid step.
const char* slideDirection(Cell c);
struct Step {
    int dx = 0, dz = 0;
};
Step slideStep(Cell c);
// Tiles the block's goal sensor reacts to when it stands on them.
bool isGoalSensorTile(Cell c);

// A cell position: x to the right from the left column, z forward from the bottom row.
struct Pos {
    int x = 0, z = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
};

struct Board {
    std::string label;  // the file, as messages name it
    std::string name;
    std::string teaches;  // for the designer: what the board is for
    std::string caption;  // for the player: empty for none
    int width = 0, height = 0;
    std::vector<Cell> cells;  // index z * width + x
    std::vector<bool> hints;  // same layout
    std::vector<int> hintDigits;  // same layout: 1-9 for a digit mark, 0 for '*' or none
    Pos start, hole;
    std::optional<Pos> exit;

    bool inside(Pos p) const { return p.x >= 0 && p.z >= 0 && p.x < width && p.z < height; }
    Cell at(Pos p) const { return inside(p) ? cells[static_cast<std::size_t>(p.z * width + p.x)] : Cell::Void; }
    bool hintAt(Pos p) const { return inside(p) && hints[static_cast<std::size_t>(p.z * width + p.x)]; }
    int hintDigitAt(Pos p) const { return inside(p) ? hintDigits[static_cast<std::size_t>(p.z * width + p.x)] : 0; }
    int count(Cell c) const;
};

// The longest caption, in characters: one or two lines on a phone's HUD.
constexpr int kMaxCaption = 100;

// Parses a board; on failure returns false with "LABEL:LINE:COL: message"
// (or "LABEL: message" for a fault of the whole board).
bool parseBoard(const std::string& text, const std::string& label, Board& out, std::string& error);
bool readBoardFile(const std::filesystem::path& file, const std::string& label, Board& out, std::string& error);

// Rules a board must keep so the game plays it as drawn; empty when it keeps them.
// (The parser has already checked the counts of start, hole and exit.)
std::vector<std::string> layoutProblems(const Board& board);

}  // namespace tumble::board
