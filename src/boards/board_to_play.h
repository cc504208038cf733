#pragma once
// The board a board-play scene plays (`block-board` of the rolling-block
// game, `paint-board` of the paint game), kept in the run's session state
// (`scene.session<BoardToPlay>()`, runtime/game_state.h) by whoever wants a
// board played: My boards, the editor, a share link, the daily board. The
// shell's playBoard() sets it and loads the scene. What both games' board
// scenes share is here too: where Back leads and keeping a board.

#include <string>
#include <string_view>

namespace tumble {

class GameObject;
class Scene;
class Text;

struct BoardToPlay {
    std::string game;       // "block" or "paint"
    std::string name;       // shown on the HUD
    std::string text;       // the board file's text
    std::string from;       // where Back and the win panel return: "shelf", "editor", "link", "daily"
    std::string resultKey;  // store key prefix for its best ("boards.block.NAME", "daily.paint.20270102"); "" keeps none
};

// Session state: the game's level list opens on My boards at its next load
// (Back from a board of the shelf).
struct OpenShelfList {
    bool open = false;
};

namespace boardplay {

// The scenes Back leads to.
inline constexpr const char* kBlockEditor = "block-editor";
inline constexpr const char* kPaintEditor = "paint-editor";

// The store keys of a board's best finish, under its resultKey: the fewest
// moves (`<resultKey>.best`) and the most stars (`<resultKey>.stars`); empty
// for a board that keeps none. A board of the shelf keeps its under
// shelfResultKey ("boards.block.NAME"), which no unlock flag (a decimal
// number) or paint counter ("Level") can be.
std::string bestKey(std::string_view resultKey);
std::string starsKey(std::string_view resultKey);
std::string shelfResultKey(std::string_view game, std::string_view name);

// What the HUD calls the board, by where it came from: "My board", "Test
// play", "Shared", "Daily".
std::string heading(std::string_view from);

// Back from a board-play scene, by the session's board's `from`: "shelf" to
// the game's My boards, "editor" to the game's editor scene, anything else
// ("link", "daily") to the first screen. Takes effect at the end of the frame.
void leave(Scene& scene);

// Puts the session's board on the shelf under its name (made one a shelf
// takes: unknown characters become spaces, cut to fit; "Shared board" when
// nothing is left). A board of that name with other text is kept apart as
// "NAME 2", "NAME 3", ...; one with the same text is the board already kept.
// False with a message when there is no shelf or it refuses.
bool keep(Scene& scene, std::string& keptAs, std::string& error);

// The Keep button of a board scene's complete panel: keeps the board and
// says how in `said` (the button goes once the board is kept; a refusal is
// also logged). Either object may be null.
void keepAndSay(Scene& scene, Text* said, GameObject* keepButton);

}  // namespace boardplay
}  // namespace tumble
