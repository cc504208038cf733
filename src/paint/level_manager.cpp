/*
 * Watches for the last paint tile to go and then runs the win. update() counts tiles and starts
 * GameWinScreen, which saves the next level, announces the win and, after a wait, hands over to
 * ShowWinScreen. Win keeps the sequence from starting twice, and NextLevel, set there, is what
 * playNext loads.
 */
#include "paint/level_manager.h"

#include <limits>
#include <string>

#include "paint/paint_events.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"

namespace tumble {

int paint::readCounter(const Scene& scene) {
    ProgressStore* store = scene.services().store;
    // Without a store, or with nothing saved yet, play begins at level 1.
    return store ? store->getInt(kCounterKey, 1) : 1;
}

const TypeInfo& LevelManager::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<LevelManager>("LevelManager")
                                     .field("TotalCube", &LevelManager::TotalCube)
                                     .field("GameWin", &LevelManager::GameWin)
                                     .required()
                                     .field("Blast", &LevelManager::Blast)
                                     .required()
                                     .field("CurrentLevel", &LevelManager::CurrentLevel)
                                     .field("NextLevel", &LevelManager::NextLevel)
                                     .field("Win", &LevelManager::Win)
                                     .op("playNext", &LevelManager::playNext)
                                     .op("GoHome", &LevelManager::GoHome);
    return info;
}

void LevelManager::start() { Win = false; }

void LevelManager::update() {
    const int n = static_cast<int>(scene().findWithTag("Die").size());
    TotalCube = n;
    if (n == 0 && !Win) startRoutine(GameWinScreen());
}

Routine LevelManager::GameWinScreen() {
    if (Blast) Blast->setActive(true);
    // Set before the first wait, because the tile count stays at zero while the sequence runs.
    Win = true;
    CurrentLevel = paint::readCounter(scene());
    // The stored value has no upper bound, but an int has: a counter already
    // at the largest int stays there rather than wrap round.
    NextLevel = CurrentLevel == std::numeric_limits<int>::max() ? CurrentLevel : CurrentLevel + 1;
    // Saved ahead of the waits, so leaving during them keeps the progress: a win at counter 4
    // stores 5 at once.
    if (ProgressStore* store = scene().services().store) store->setInt(paint::kCounterKey, NextLevel);
    scene().events().post(paint::LevelWon{CurrentLevel, NextLevel});
    co_await seconds(kAdvertDelay);
    scene().showInterstitial();
    startRoutine(ShowWinScreen());
}

Routine LevelManager::ShowWinScreen() {
    // Follows the advert's 1.5 s, so the screen comes about 2.5 s after the win.
    co_await seconds(kScreenDelay);
    if (GameWin) GameWin->setActive(true);
}

void LevelManager::playNext() { scene().requestLoad("Level" + std::to_string(NextLevel)); }

void LevelManager::GoHome() { scene().requestLoad("Menu"); }

}  // namespace tumble
