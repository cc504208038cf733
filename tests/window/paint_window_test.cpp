// The paint game in a real window (Xvfb in the test script): the menu's Play
// button pressed with the mouse, then the cube rolled by a key, a mouse drag
// and a finger.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/widget_layout.h"
#include "runtime/cube_movement.h"
#include "window_fixture.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

const std::filesystem::path& kRoot = testsupport::kRepoRoot;

TEST(PaintWindow, PlayFromTheMenuThenRollByKeyMouseDragAndFinger) {
    window_fixture::GameWindow w;
    OPEN_OR_SKIP(w, "paint", kRoot);
    window_fixture::KeepFocus focus;
    w.frames(2);
    ASSERT_EQ(w.scene().name(), "Menu");
    PixelRect play;
    ASSERT_TRUE(widgetRect(*w.scene().find("Canvas/Play"), float(w.window.drawableWidth()),
                           float(w.window.drawableHeight()), play));
    const Vec2 centre = play.center();
    w.mouse(SDL_MOUSEBUTTONDOWN, centre);
    w.frames(2);
    w.mouse(SDL_MOUSEBUTTONUP, centre);
    w.frames(3);
    ASSERT_EQ(w.scene().name(), "Level1");
    ASSERT_NE(CubeMovement::instance, nullptr);

    w.key(SDL_KEYDOWN, SDL_SCANCODE_D);
    w.frames(2);
    w.key(SDL_KEYUP, SDL_SCANCODE_D);
    w.frames(20);
    EXPECT_EQ(CubeMovement::instance->moves(), 1) << "D";

    // A mouse drag of 150 pixels to the right: the synthetic touch swipes.
    const Vec2 mid{float(w.window.drawableWidth()) / 2, float(w.window.drawableHeight()) / 2};
    w.mouse(SDL_MOUSEBUTTONDOWN, mid);
    w.frames(1);
    w.mouse(SDL_MOUSEMOTION, {mid.x + 150, mid.y});
    w.frames(1);
    w.mouse(SDL_MOUSEBUTTONUP, {mid.x + 150, mid.y});
    w.frames(20);
    EXPECT_EQ(CubeMovement::instance->moves(), 2) << "mouse drag";

    // A finger across half the screen.
    w.finger(SDL_FINGERDOWN, 0.3f, 0.5f);
    w.frames(1);
    w.finger(SDL_FINGERMOTION, 0.8f, 0.5f);
    w.frames(1);
    w.finger(SDL_FINGERUP, 0.8f, 0.5f);
    w.frames(20);
    EXPECT_EQ(CubeMovement::instance->moves(), 3) << "finger";
    EXPECT_EQ(CubeMovement::instance->cells(), (std::vector<GridCell>{{3, 0}}));
}

}  // namespace
