// The pause panel in a real window (Xvfb in the test script): drawn over
// the game it froze, with the board where it was. Over the panel's backdrop
// (away from its title and buttons) each pixel must be the unpaused
// picture's seen through the backdrop's colour; a board that moved or
// changed size breaks that over its edges.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/widgets.h"
#include "window_fixture.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

const std::filesystem::path& kRoot = testsupport::kRepoRoot;

struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    double mean() const {
        double sum = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) sum += (rgba[i] + rgba[i + 1] + rgba[i + 2]) / 3.0;
        return sum / double(rgba.size() / 4);
    }
};

Picture grab(Window& window) {
    Picture pic;
    EXPECT_TRUE(window.readPixels(pic.rgba, pic.width, pic.height));
    return pic;
}

TEST(PauseWindow, ThePanelIsDrawnOverTheFrozenBoardWhereItWas) {
    window_fixture::GameWindow w;
    OPEN_OR_SKIP(w, "block", kRoot);
    window_fixture::KeepFocus focus;
    w.frames(2);
    // Pressed in the scene, not with the mouse: no button is hovered in either picture.
    for (const char* b : {"Canvas/Menu/Play", "Canvas/LevelSelection/1"}) {
        ASSERT_TRUE(w.scene().press(*w.scene().find(b))) << b;
        w.frames(3);
    }
    w.frames(90);  // the tiles have risen in, the widgets faded in
    Picture playing = grab(w.window);

    // Its pause button, pressed in the scene as well: a key would also change
    // the control hint's words to the keyboard's.
    ASSERT_TRUE(w.scene().press(*w.scene().find("Canvas/InGame/Pause")));
    w.frames(40);  // the panel has faded in
    ASSERT_TRUE(w.scene().paused());
    Picture paused = grab(w.window);
    ASSERT_EQ(paused.width, playing.width);
    ASSERT_EQ(paused.height, playing.height);
    EXPECT_LT(paused.mean(), playing.mean() - 40) << "the backdrop darkens the picture";

    const GameObject* panel = w.scene().find("Canvas/Paused");
    const Color backdrop = panel->getComponent<Image>()->color;
    std::vector<PixelRect> onPanel;
    for (const GameObject* child : panel->children()) {
        PixelRect r;
        if (child->activeInHierarchy() &&
            widgetRect(*child, float(w.window.drawableWidth()), float(w.window.drawableHeight()), r))
            onPanel.push_back(r);
    }
    ASSERT_GE(onPanel.size(), 6u) << "title and five buttons";
    long checked = 0, wrong = 0;
    for (int y = 0; y < paused.height; ++y) {
        for (int x = 0; x < paused.width; ++x) {
            Vec2 p{float(x) + 0.5f, float(paused.height - 1 - y) + 0.5f};  // rows run top down
            bool covered = false;
            for (const PixelRect& r : onPanel) covered = covered || r.contains(p);
            if (covered) continue;
            std::size_t i = (std::size_t(y) * std::size_t(paused.width) + std::size_t(x)) * 4;
            const float channel[3] = {backdrop.r, backdrop.g, backdrop.b};
            for (int c = 0; c < 3; ++c) {
                double seen = channel[c] * 255 * backdrop.a + playing.rgba[i + c] * (1 - backdrop.a);
                if (std::abs(seen - paused.rgba[i + c]) > 3) {
                    ++wrong;
                    break;
                }
            }
            ++checked;
        }
    }
    ASSERT_GT(checked, long(paused.width) * paused.height / 3);
    EXPECT_LT(double(wrong), 0.002 * double(checked)) << wrong << " of " << checked << " pixels moved";
}

}  // namespace
