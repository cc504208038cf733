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
#include "runtime/component.h"

namespace tumble {

class GameObject;
class Scene;
class Text;

namespace play {

// The scene that plays a board of `game` ("block-board", "paint-board"); empty for any other game.
std::string boardScene(std::string_view game);

// Whether `text` is a board of `game` the board-play scene can load: parsed
// by the game's reader (under `label` in messages) and, for a block board,
// keeping the layout rules. False with the first problem. It does not solve
// the board (a paint board's search may take seconds); the scene does, as it loads.
bool playable(std::string_view game, const std::string& text, const std::string& label, std::string& error);

// The board a share code stands for, to play from a link: game, name and
// text from the code, `from` "link", keeping no best. False with the code
// reader's one line ("code: ...") for a bad code.
bool boardFromCode(const std::string& code, BoardToPlay& out, std::string& error);

// Keeps `board` as the run's board to play and switches to its game's
// board-play scene at the end of this frame. False, with a log line and
// nothing changed, when the board is not playable().
bool playBoard(Scene& scene, BoardToPlay board);

}  // namespace play

// The rolling-block board scene's screens: the session's board in play at
// once (no menu, no selection), its complete panel with Retry, Back and, for
// a board from a link, Keep; Back and Escape go where the board came from.
// The board's level object is not named by a number, so the screen flow's
// own completion writes no unlock flag for it; PlayTracker (playsBoard)
// keeps its best under its resultKey.
class BlockBoardPlay : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* canvas = nullptr;         // carries the screen flow (its Restart places the block)
    GameObject* board = nullptr;          // the board's level object
    GameObject* hud = nullptr;            // the in-game panel
    GameObject* completePanel = nullptr;  // shown by the screen flow when the board is done
    Text* headingTxt = nullptr;           // HUD: "My board", "Shared board", ...
    GameObject* keepButton = nullptr;     // complete panel: shown for a board from a link
    Text* keptTxt = nullptr;              // complete panel: what Keep did

    void start() override;
    void update() override;

    // The board again from its start.
    void Retry();
    void Back();
    void Keep();

private:
    void enter();
};

void registerBoardPlayTypes(TypeRegistry& registry);

}  // namespace tumble
