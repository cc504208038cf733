#pragma once
// Playing a board that is not one of the shipped levels: one of the
// player's own (My boards), the editor's, a share link's or the daily one.
// Whoever wants a board played calls playBoard(); the board-play scene of
// its game (`block-board`, `paint-board`) then plays the session's
// BoardToPlay with moves, par and stars as a level is played, keeps its best
// under the board's resultKey and writes no unlock flag and no paint
// counter.

#include <string>
#include <string_view>

#include "boards/board_to_play.h"

namespace tumble {

class Scene;

namespace play {

// The scene that plays a board of `game` ("block-board", "paint-board"); empty for any other game.
std::string boardScene(std::string_view game);

// Whether `text` is a board of `game` the board-play scene can load: parsed
// by the game's reader (under `label` in messages) and, for a block board,
// keeping the layout rules. False with the first problem. It does not solve
// the board (a paint board's search may take seconds); the scene does, as it loads.
bool playable(std::string_view game, const std::string& text, const std::string& label, std::string& error);

// Keeps `board` as the run's board to play and switches to its game's
// board-play scene at the end of this frame. False, with a log line and
// nothing changed, when the board is not playable().
bool playBoard(Scene& scene, BoardToPlay board);

// The store keys of a board's best finish: `<resultKey>.best` (moves) and
// `<resultKey>.stars`; and the resultKey of a board kept on the shelf.
std::string boardBestKey(std::string_view resultKey);
std::string boardStarsKey(std::string_view resultKey);
std::string shelfResultKey(std::string_view game, std::string_view name);

}  // namespace play
}  // namespace tumble
