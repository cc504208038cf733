#pragma once
// The win of a paint board that is not a shipped level (the session's
// BoardToPlay, boards/board_to_play.h), in place of LevelManager, which a
// board scene leaves out: it wins as a level does (the last paint eaten:
// the burst, LevelWon, the advert request 1.5 s later and the win screen
// 1 s after that) but never touches the paint counter, whatever board is
// won. Its buttons go back where the board came from (Back, Escape in
// PaintPlay) and, for a board opened from a link, keep it on the shelf.

#include "runtime/component.h"

namespace tumble {

class GameObject;
class Text;

class PaintBoardPlay : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* GameWin = nullptr;     // the win screen
    GameObject* Blast = nullptr;       // the confetti
    Text* headingTxt = nullptr;        // HUD: "My board", "Shared board", ...
    Text* nameTxt = nullptr;           // HUD: the board's name
    Text* winNameTxt = nullptr;        // win screen: the board's name
    GameObject* keepButton = nullptr;  // win screen: shown for a board from a link
    Text* keptTxt = nullptr;           // win screen: what Keep did
    bool Win = false;

    void start() override;
    void update() override;

    void Back();
    void Keep();

private:
    Routine WinScreen();
};

}  // namespace tumble
