#pragma once
// The levels of the rolling-block set: a board file expanded into its level
// (rolling/board_expander.h) with what the player features know of it
// beside the Level, a LevelPar: the par, the board's `# teaches:` line and
// whether it is the first board of its folder with one of its kinds of tile.
//
//   { "name": "3", "expand": { "kind": "level", "file": "levels/block/03.txt" } }

#include <functional>
#include <optional>

#include "runtime/expander.h"

namespace tumble::board {
struct Board;
}

namespace tumble::shell {

// The moves of a board's shortest solution; nullopt for a board without one.
using ParOf = std::function<std::optional<int>(const board::Board&)>;

ObjectExpander levelExpander(ParOf par);

}  // namespace tumble::shell
