#pragma once
// Board files of the paint levels: a plain-text grid that the scene expander
// builds a level from and the solver reads, through this one parser.
//
//   # name: First strokes
//   # teaches: rolling the cube; it eats the paint it rolls onto
//   # rule: Roll onto every white tile: the cube eats its paint.
//   paint:
//   XXXXXX
//   X1oooX
//   XXXXXX
//
// The top row is the far side (+z, where W rolls), columns run to the right
// (+x). Lines starting with '#' are comments; "name:" and "teaches:" make the
// header, and "rule:" is the sentence for players that the first board of an
// idea shows. The legend is in levels/paint/README.md and in `symbolName`.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tumble::paint {

enum class Cell : char {
    Void = '.',       // no floor: a cube cannot step here
    Paint = 'o',      // floor with a paint tile
    Bare = '_',       // floor without paint
    Wall = 'X',       // a wall block: stops cubes and the wall test's ray
    HolePaint = 'H',  // a "Hole" cell (the wall test reaches 2.0 from it) with paint
    Hole = 'h',       // a "Hole" cell without paint
};

inline constexpr int kMaxSide = 16;
inline constexpr int kMaxPaint = 64;
inline constexpr int kMaxCubes = 3;

struct Pos {
    int x = 0, z = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
};

// The symbol's meaning for messages; null for an unknown symbol.
const char* symbolName(char symbol);

struct Board {
    std::string label;  // the file, as messages name it
    std::string name;
    std::string teaches;
    std::string rule;  // empty: the board brings no new rule
    int width = 0, height = 0;
    std::vector<Cell> cells;  // index z * width + x
    std::vector<Pos> cubes;   // start cells; cubes[0] carries the input

    bool inside(Pos p) const { return p.x >= 0 && p.z >= 0 && p.x < width && p.z < height; }
    Cell at(Pos p) const { return inside(p) ? cells[static_cast<std::size_t>(p.z * width + p.x)] : Cell::Void; }
    bool floor(Pos p) const {
        Cell c = at(p);
        return c == Cell::Paint || c == Cell::Bare || c == Cell::HolePaint || c == Cell::Hole;
    }
    bool paint(Pos p) const { return at(p) == Cell::Paint || at(p) == Cell::HolePaint; }
    bool hole(Pos p) const { return at(p) == Cell::Hole || at(p) == Cell::HolePaint; }
    bool wall(Pos p) const { return at(p) == Cell::Wall; }
    int paintCount() const;
};

// True when the text's first line that is not a comment or blank is "paint:".
bool isPaintBoard(const std::string& text);

// Parses a board; on failure returns false with "LABEL:LINE:COL: message"
// (or "LABEL: message" for a fault of the whole board).
bool parseBoard(const std::string& text, const std::string& label, Board& out, std::string& error);
bool readBoardFile(const std::filesystem::path& file, const std::string& label, Board& out, std::string& error);

}  // namespace tumble::paint
