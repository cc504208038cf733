/*
 * Runs the paint menu: its level label, its buttons and a cube that rolls by itself as a
 * demonstration. MenuManager reads the stored counter once in start(), and both the label and Play
 * use that number. MenuPlayer starts one routine on its first update, and from then on startRoll
 * and startRoll2 keep starting each other, sending their steps to the cube-movement service.
 */
#include "paint/menu_manager.h"

#include "paint/level_manager.h"
#include "runtime/cube_movement.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble {

const TypeInfo& MenuManager::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<MenuManager>("MenuManager")
                                     .field("Level", &MenuManager::Level)
                                     .required()
                                     .field("CurrentLevel", &MenuManager::CurrentLevel)
                                     .field("RateGameUrl", &MenuManager::RateGameUrl)
                                     .field("MoreGamesUrl", &MenuManager::MoreGamesUrl)
                                     .field("PrivacyGameUrl", &MenuManager::PrivacyGameUrl)
                                     .op("Play", &MenuManager::Play)
                                     .op("RateUs", &MenuManager::RateUs)
                                     .op("MoreGames", &MenuManager::MoreGames)
                                     .op("Privacy", &MenuManager::Privacy);
    return info;
}

void MenuManager::start() {
    CurrentLevel = paint::readCounter(scene());
    if (Level) Level->text = "LEVEL " + std::to_string(CurrentLevel);
}

void MenuManager::Play() { scene().requestLoad("Level" + std::to_string(CurrentLevel)); }
void MenuManager::RateUs() { scene().openLink(RateGameUrl); }
void MenuManager::MoreGames() { scene().openLink(MoreGamesUrl); }
void MenuManager::Privacy() { scene().openLink(PrivacyGameUrl); }

const TypeInfo& LevelName::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<LevelName>("LevelName");
    return info;
}

void LevelName::start() {
    const auto& children = gameObject().children();
    // front() on an empty list is undefined, so a widget without children is left unlabelled.
    if (children.empty()) return;
    if (auto* label = children.front()->getComponent<Text>()) label->text = gameObject().name();
}

const TypeInfo& MenuPlayer::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<MenuPlayer>("MenuPlayer").field("startMe", &MenuPlayer::startMe);
    return info;
}

namespace {
// The menu scene holds the service; without one the demonstration only waits.
void step(Scene& scene, Vec3 direction) {
    if (auto* service = scene.findFirst<CubeMovement>()) service->Move(direction);
}
}  // namespace

// Clears a value that may have been set through the field, so the demonstration starts in any
// case.
void MenuPlayer::start() { startMe = false; }

void MenuPlayer::update() {
    // startMe means "already started": it lets one routine through and blocks the rest, which
    // would otherwise begin anew every frame.
    if (!startMe) {
        startRoutine(startRoll());
        startMe = true;
    }
}

Routine MenuPlayer::startRoll() {
    step(scene(), {-1, 0, 0});
    co_await seconds(1);
    step(scene(), {-1, 0, 0});
    // The last act of this routine, which then ends, so one of the pair is waiting at a time. The
    // steps run left at 0 s, left and back at 1 s, back and left at 2 s.
    startRoutine(startRoll2());
}

Routine MenuPlayer::startRoll2() {
    step(scene(), {0, 0, -1});
    co_await seconds(1);
    step(scene(), {0, 0, -1});
    startRoutine(startRoll());
}

}  // namespace tumble
