// The classic game in a real window (Xvfb in the test script): Start and
// Continue pressed with the mouse (neither press reaches the block as a
// drag), then the block rolled by a mouse drag and by a finger.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "window_fixture.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

const std::filesystem::path& kRoot = testsupport::kRepoRoot;

TEST(ClassicWindow, StartContinueThenRollByMouseDragAndFinger) {
    window_fixture::GameWindow w;
    OPEN_OR_SKIP(w, "classic", kRoot);
    window_fixture::KeepFocus focus;
    w.frames(2);
    ASSERT_TRUE(w.click("Canvas/Start/Button"));
    ASSERT_TRUE(w.click("Canvas/Start/Continue/Button"));
    GameObject* block = w.scene().find("Level1/Block1");
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->activeInHierarchy());
    auto rolls = [&] {
        return std::count_if(w.trace.lines.begin(), w.trace.lines.end(),
                             [](const testsupport::TraceLine& l) { return l.kind == "log" && l.text == "Right"; });
    };
    EXPECT_EQ(rolls(), 0) << "the button presses were no drags";

    const Vec2 mid = w.middle();
    w.mouse(SDL_MOUSEBUTTONDOWN, mid);
    w.frames(1);
    w.mouse(SDL_MOUSEMOTION, {mid.x + 150, mid.y});
    w.frames(1);
    w.mouse(SDL_MOUSEBUTTONUP, {mid.x + 150, mid.y});
    w.frames(64);
    EXPECT_EQ(rolls(), 1) << "mouse drag";

    w.finger(SDL_FINGERDOWN, 0.3f, 0.5f);
    w.frames(1);
    w.finger(SDL_FINGERMOTION, 0.8f, 0.5f);
    w.frames(1);
    w.finger(SDL_FINGERUP, 0.8f, 0.5f);
    w.frames(64);
    EXPECT_EQ(rolls(), 2) << "finger";
    Vec3 p = block->position();
    EXPECT_NEAR(p.x, 3, 1e-3);
    EXPECT_NEAR(p.y, 1, 1e-3);
    EXPECT_NEAR(p.z, 0, 1e-3);
}

}  // namespace
