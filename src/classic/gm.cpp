#include "classic/gm.h"

#include <string>

#include "runtime/game_object.h"
#include "runtime/input.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {

// The scene file must set these (checked at load); a scene built in code may not.
void show(GameObject* object, bool on) {
    if (object) object->setActive(on);
}

bool shown(const GameObject* panel) { return panel && panel->activeSelf(); }

}  // namespace

const TypeInfo& GM::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<GM>("GM")
                                     .field("levels", &GM::levels)
                                     .required()
                                     .field("startPanel", &GM::startPanel).panel()
                                     .field("continuePanel", &GM::continuePanel).panel()
                                     .field("nextLevelPanel", &GM::nextLevelPanel).panel()
                                     .field("endPanel", &GM::endPanel).panel()
                                     .field("canvas", &GM::canvas)
                                     .field("levelText", &GM::levelText)
                                     .field("levelCompletedText", &GM::levelCompletedText)
                                     .op("StartGame", &GM::StartGame)
                                     .op("ContinueToGame", &GM::ContinueToGame)
                                     .op("StartNextLevel", &GM::StartNextLevel)
                                     .op("RestartGame", &GM::RestartGame)
                                     .classValue("currentLevel", [](const Scene& s) -> Value {
                                         return s.session<classic::Run>().currentLevel;
                                     })
                                     .classValue("numberOfLevels", [](const Scene& s) -> Value {
                                         return s.session<classic::Run>().numberOfLevels;
                                     });
    return info;
}

void GM::awake() {
    for (GameObject* level : levels) show(level, false);
    run().numberOfLevels = static_cast<int>(levels.size());
    show(canvas, true);
    show(startPanel, true);
    show(nextLevelPanel, false);
    show(endPanel, false);
}

void GM::update() {
    // Each check tests the key's down frame, so a held Space counts once.
    // The panels are read before any check runs: none of the checks shows a
    // panel a later one tests, except StartNextLevel after the last level
    // (the end panel), and that press must not also restart the game.
    bool onStart = shown(startPanel), onNextLevel = shown(nextLevelPanel), onEnd = shown(endPanel);
    bool space = input().keyDown(Key::Space);
    if (onStart && space) StartGame();
    if (onNextLevel && space) StartNextLevel();
    if (onEnd && space) RestartGame();
}

void GM::StartGame() { show(continuePanel, true); }

void GM::ContinueToGame() {
    if (levels.empty()) {
        scene().log("ContinueToGame: GM lists no level to start");
        return;
    }
    show(startPanel, false);
    show(levels[0], true);
    run().currentLevel = 1;
    WriteTexts();
}

void GM::StartNextLevel() {
    int& currentLevel = run().currentLevel;
    // currentLevel counts from 1, so levels[currentLevel] is the next level.
    if (currentLevel < 1 || static_cast<std::size_t>(currentLevel) >= levels.size()) {
        scene().log("StartNextLevel: level " + std::to_string(currentLevel) + " is the last; the end panel instead");
        show(nextLevelPanel, false);
        show(endPanel, true);
        return;
    }
    show(nextLevelPanel, false);
    show(levels[static_cast<std::size_t>(currentLevel - 1)], false);
    currentLevel = currentLevel + 1;
    WriteTexts();
    show(levels[static_cast<std::size_t>(currentLevel - 1)], true);
}

void GM::RestartGame() { scene().requestLoad(0); }

classic::Run& GM::run() { return scene().session<classic::Run>(); }

void GM::WriteTexts() {
    const std::string n = std::to_string(run().currentLevel);
    if (levelText) levelText->text = "Level: " + n;
    if (levelCompletedText) levelCompletedText->text = "Level " + n + " Completed!";
}

}  // namespace tumble
