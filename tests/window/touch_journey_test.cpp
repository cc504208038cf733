// A phone-shaped window (720 x 1280) played with a finger alone: the first
// screen, each game, a level, its pause panel, the settings and back, home,
// and on to the next game, with no key pressed and no mouse used.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

#include "window_fixture.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

const std::filesystem::path& kRoot = testsupport::kRepoRoot;

bool shown(window_fixture::GameWindow& w, const std::string& path) {
    GameObject* o = w.scene().find(path);
    return o && o->activeInHierarchy();
}

TEST(TouchJourney, AFingerAloneGoesThroughEveryGameItsPauseAndSettingsAndHome) {
    window_fixture::GameWindow w;
    OPEN_OR_SKIP(w, "hub", kRoot, 720, 1280);
    window_fixture::KeepFocus focus;
    w.frames(30);
    ASSERT_TRUE(shown(w, "Canvas/Hub"));
    ASSERT_EQ(w.window.drawableWidth(), 720);
    ASSERT_EQ(w.window.drawableHeight(), 1280);

    // Each step: the button tapped, and what must be on screen once the
    // panels have moved in.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"Canvas/Hub/block", "Canvas/Menu"},
        {"Canvas/Menu/Play", "Canvas/LevelSelection"},
        {"Canvas/LevelSelection/1", "Canvas/InGame"},
        {"Canvas/InGame/Pause", "Canvas/Paused"},
        {"Canvas/Paused/Settings", "Canvas/Settings"},
        {"Canvas/Settings/Back", "Canvas/Paused/Resume"},
        {"Canvas/Paused/Home", "Canvas/Hub"},
        {"Canvas/Hub/paint", "Canvas/Play"},
        {"Canvas/Play", "Canvas/Hud/Pause"},
        {"Canvas/Hud/Pause", "Canvas/Paused"},
        {"Canvas/Paused/Settings", "Canvas/Settings"},
        {"Canvas/Settings/Back", "Canvas/Paused/Resume"},
        {"Canvas/Paused/Home", "Canvas/Hub"},
        {"Canvas/Hub/classic", "Canvas/Start/Courses"},
        {"Canvas/Start/Courses", "Canvas/Courses"},
        {"Canvas/Courses/1", "Canvas/Hud/Pause"},
        {"Canvas/Hud/Pause", "Canvas/Paused"},
        {"Canvas/Paused/Settings", "Canvas/Settings"},
        {"Canvas/Settings/Back", "Canvas/Paused/Resume"},
        {"Canvas/Paused/Home", "Canvas/Hub"},
    };
    for (const auto& [button, then] : steps) {
        ASSERT_TRUE(w.tap(button)) << "no button on screen at " << button;
        for (int i = 0; i < 120 && !shown(w, then); ++i) w.frames(1);
        ASSERT_TRUE(shown(w, then)) << "tapped " << button << ", " << then << " did not show";
        w.frames(30);  // the panels have finished moving in
    }
}

}  // namespace
