/*
 * Answers a press of the hint button by disabling that button, activating the hint objects of the
 * boards in play and posting HintsShown.
 */
#include "rolling/in_game.h"

#include "rolling/block_events.h"
#include "rolling/level.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble {

InGame* InGame::instance = nullptr;

const TypeInfo& InGame::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<InGame>("InGame")
                                     .field("lvls", &InGame::lvls).needs<Level>()
                                     .op("HintBtnPressed", &InGame::HintBtnPressed)
                                     .classValue("instance", &InGame::instance);
    return info;
}

void InGame::awake() { publish(instance); }

void InGame::HintBtnPressed() {
    // One hint per run: nothing enables the button again.
    GameObject* pressed = scene().currentSelection();
    // With nothing selected, or a selection without a Button, nothing is disabled but the hints
    // still appear.
    if (pressed)
        if (auto* button = pressed->getComponent<Button>()) button->setEnabled(false);

    for (Level* board : levelsInPlay(lvls))
        for (GameObject* hint : board->lvlHints)
            if (hint) hint->setActive(true);
    // Posted even when no hint was activated; the pressed object may be null, so listeners have to
    // check it.
    scene().events().post(HintsShown{pressed});
}

}  // namespace tumble
