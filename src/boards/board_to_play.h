#pragma once
// The board a board-play scene plays (`block-board` of the rolling-block
// game, `paint-board` of the paint game), kept in the run's session state
// (`scene.session<BoardToPlay>()`, runtime/game_state.h) by whoever wants a
// board played: My boards, the editor, a share link, the daily board. The
// shell's playBoard() sets it and loads the scene.

#include <string>

namespace tumble {

struct BoardToPlay {
    std::string game;       // "block" or "paint"
    std::string name;       // shown on the HUD
    std::string text;       // the board file's text
    std::string from;       // where Back and the win panel return: "shelf", "editor", "link", "daily"
    std::string resultKey;  // store key prefix for its best ("boards.block.NAME", "daily.paint.20270102"); "" keeps none
};

}  // namespace tumble
