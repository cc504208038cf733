#pragma once
// The levels of the rolling-block set: a board file expanded into its level
// (rolling/board_expander.h) with what the player features know of it
// beside the Level, a LevelPar: the par, the board's name and its caption;
// and the shortest solution, which the hint marks and Show me draw on.
//
//   { "name": "3", "expand": { "kind": "level", "file": "levels/block/03.txt" } }

#include <filesystem>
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
// rest of the load, so a folder's par.cache keeps each board's par beside a
// hash of the board file, one "FILE PAR HASH" line a board (tests/shell
// holds it to the solver); the rolling-block boards' lines end with the
// solution's MOVES, one letter a move. A board the cache lacks, or whose
// file no longer has the hash, is solved as it loads instead (a block line
// without its moves too). The solution becomes the level's Solution steps
// and tells each hint mark how the block lies there (rolling/board_expander.h).
constexpr const char* kParCache = "par.cache";
std::string boardHash(std::string_view text);  // 16 hex digits

ObjectExpander levelExpander(SolutionOf solve);

// Kind "board-level", no arguments: the level of the session's BoardToPlay
// (boards/board_to_play.h), a block board from the shelf, the editor, a link
// or the day. It is solved as it loads (no cache holds it); a board without
// a solution still loads, with no par, no hints and no Show me. The HUD's
// name is the BoardToPlay's, else the board's own.
//
//   { "name": "Board", "active": false, "expand": { "kind": "board-level" } }
ObjectExpander boardLevelExpander(SolutionOf solve);

// The par of a board of either game: the folder's par.cache's when it holds
// `file` (named `relative` in messages) as `text` is now, else `solve()`'s.
// False with a message naming the cache's line when the cache cannot be read.
bool cachedPar(const ExpandContext& context, const std::filesystem::path& file, const std::string& relative,
               std::string_view text, const std::function<std::optional<int>()>& solve, std::optional<int>& par,
               std::string& error);

}  // namespace tumble
