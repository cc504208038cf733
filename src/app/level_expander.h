#pragma once
// The levels of the rolling-block set: a board file expanded into its level
// (rolling/board_expander.h) with what the player features know of it
// beside the Level, a LevelPar: the par, the board's name and its caption;
// and the shortest solution, which the hint marks and Show me draw on.
//
//   { "name": "3", "expand": { "kind": "level", "file": "levels/block/03.txt" } }

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/expander.h"

namespace tumble::board {
struct Board;
}

namespace tumble {

// A board's shortest solution as move letters (U, D, R, L, no spaces);
// nullopt for a board without one.
using SolutionOf = std::function<std::optional<std::string>(const board::Board&)>;

// Solving every board as the block scene loads would take longer than the
// rest of the load, so a folder's par.cache keeps each board's par and
// shortest solution beside a hash of the board file, one
// "FILE PAR HASH MOVES" line a board (tests/shell holds it to the solver).
// A board the cache lacks, or whose file no longer has the hash, is solved
// as it loads instead. The solution becomes the level's Solution steps and
// tells each hint mark how the block lies there (rolling/board_expander.h).
constexpr const char* kParCache = "par.cache";
std::string boardHash(std::string_view text);  // 16 hex digits

ObjectExpander levelExpander(SolutionOf solve);

}  // namespace tumble
