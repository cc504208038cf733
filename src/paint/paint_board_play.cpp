/*
 * Labels the HUD and win screen of a chosen board at start, then looks each frame for objects
 * tagged "Die" and runs the win sequence once none is left. The sequence is a routine that waits
 * between its stages, and the Win flag keeps update from starting it again. Leaving and keeping
 * the board are handed to the boardplay helpers.
 */
#include "paint/paint_board_play.h"

#include "boards/board_to_play.h"
#include "paint/level_manager.h"
#include "paint/paint_events.h"
#include "paint/paint_play.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble {

const TypeInfo& PaintBoardPlay::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<PaintBoardPlay>("PaintBoardPlay")
                                     .field("GameWin", &PaintBoardPlay::GameWin)
                                     .required()
                                     .field("Blast", &PaintBoardPlay::Blast)
                                     .required()
                                     .field("headingTxt", &PaintBoardPlay::headingTxt)
                                     .field("nameTxt", &PaintBoardPlay::nameTxt)
                                     .field("winNameTxt", &PaintBoardPlay::winNameTxt)
                                     .field("keepButton", &PaintBoardPlay::keepButton)
                                     .field("keptTxt", &PaintBoardPlay::keptTxt)
                                     .field("Win", &PaintBoardPlay::Win)
                                     .op("Back", &PaintBoardPlay::Back)
                                     .op("Keep", &PaintBoardPlay::Keep);
    return info;
}

void PaintBoardPlay::start() {
    // Win is a described field, so it is cleared here before the first check; if it stayed true,
    // update would never start the win sequence.
    Win = false;
    const BoardToPlay& board = scene().session<BoardToPlay>();
    if (headingTxt) headingTxt->text = boardplay::heading(board.from);
    // The expander's name: the chosen board's, else the one its file gives.
    const PaintBoardInfo* info = scene().findFirst<PaintBoardInfo>();
    const std::string name = info ? info->name : board.name;
    if (nameTxt) nameTxt->text = name;
    if (winNameTxt) winNameTxt->text = name;
    if (keepButton) keepButton->setActive(board.from == "link");
    if (keptTxt) keptTxt->gameObject().setActive(false);
}

void PaintBoardPlay::update() {
    // WinScreen sets Win before its first wait, so the frames that pass during the waits find it
    // set and do not start a second sequence.
    if (!Win && scene().findWithTag("Die").empty()) startRoutine(WinScreen());
}

Routine PaintBoardPlay::WinScreen() {
    Win = true;
    if (Blast) Blast->setActive(true);
    // Heard as a level's win (moves, stars, sounds), with no counter behind it.
    scene().events().post(paint::LevelWon{0, 0});
    co_await seconds(LevelManager::kAdvertDelay);
    scene().showInterstitial();
    // This wait counts from the advert request, so the win screen comes after the sum of both
    // delays.
    co_await seconds(LevelManager::kScreenDelay);
    if (GameWin) GameWin->setActive(true);
}

void PaintBoardPlay::Back() { boardplay::leave(scene()); }

void PaintBoardPlay::Keep() {
    boardplay::keepAndSay(scene(), keptTxt, keepButton);
}

}  // namespace tumble
