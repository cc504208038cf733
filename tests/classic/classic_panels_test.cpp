// The classic scene's screens at portrait, landscape and 4:3 sizes: every
// widget of a shown panel lies on the screen and its text stays readable,
// each button is the one a press at its centre reaches, no two buttons
// overlap, and on a phone (390 x 844 CSS pixels at twice the density) every
// button is at least 44 x 44 CSS pixels.

#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "classic/lamp.h"
#include "runtime/visual.h"
#include "support/panel_fit.h"
#include "support/repo_scene.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

struct Shown {
    const char* name;
    std::vector<const char*> panels;  // shown, in this order
};

const Shown kPanels[] = {
    {"start", {"Canvas/Start"}},
    {"startAndContinue", {"Canvas/Start", "Canvas/Start/Continue"}},
    {"courses", {"Canvas/Courses"}},
    {"playing", {"Canvas/Hud"}},
    {"nextLevel", {"Canvas/NextLevel"}},
    {"end", {"Canvas/End"}},
};

constexpr float kPhoneWidth = 780, kPhoneHeight = 1688, kPhoneDensity = 2;

TEST(ClassicPanels, FitPortraitAndLandscape) {
    for (auto [width, height] : {std::pair{1080.0f, 1920.0f}, std::pair{720.0f, 1280.0f}, std::pair{1920.0f, 1080.0f},
                                 std::pair{1280.0f, 720.0f}, std::pair{800.0f, 600.0f},
                                 std::pair{kPhoneWidth, kPhoneHeight}}) {
        for (const Shown& s : kPanels) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(width)) + "x" + std::to_string(int(height)));
            testsupport::RepoScene built;
            std::string error;
            ASSERT_TRUE(built.build("classic", error)) << error;
            Scene& scene = built.scene;
            for (const char* top : {"Canvas/Start", "Canvas/NextLevel", "Canvas/End", "Canvas/Courses", "Canvas/Hud"})
                scene.find(top)->setActive(false);
            for (const char* p : s.panels) scene.find(p)->setActive(true);
            tumble::testing::expectWidgetsFit(scene, width, height);
            if (width != kPhoneWidth) continue;
            WidgetLayout layout;
            layoutWidgets(scene, width, height, layout);
            for (const WidgetItem& item : layout.items)
                if (item.object->getComponent<Button>()) {
                    EXPECT_GE(item.rect.width() / kPhoneDensity, 44) << item.object->path();
                    EXPECT_GE(item.rect.height() / kPhoneDensity, 44) << item.object->path();
                }
        }
    }
}

// The drawing of the real scene hangs together by look names: the last
// course's pad (and no other) throws confetti set off by the look its block
// wears, and the lamp's lit look is one the game declares, with a glow.
TEST(ClassicLooks, TheLastPadCelebratesAndTheLampGlows) {
    testsupport::RepoScene built;
    std::string error;
    ASSERT_TRUE(built.build("classic", error)) << error;
    Scene& scene = built.scene;
    const LookTable& looks = built.registry.looks();
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("course " + std::to_string(n));
        const std::string level = "Level" + std::to_string(n);
        GameObject* pad = scene.find(level + "/EndMarker");
        GameObject* block = scene.find(level + "/Block" + std::to_string(n));
        ASSERT_TRUE(pad && block);
        const Look* padLook = looks.find(pad->getComponent<Visual>()->mark);
        const bool confetti = padLook && padLook->confetti.count > 0;
        EXPECT_EQ(confetti, n == 6);
        if (confetti) {
            EXPECT_EQ(padLook->confetti.by, block->getComponent<Visual>()->mark);
            EXPECT_NE(looks.find(padLook->confetti.by), nullptr);
        }
    }
    auto* lamp = scene.find("Level5/Probe")->getComponent<Lamp>();
    ASSERT_NE(lamp, nullptr);
    const Look* lit = looks.find(lamp->onMark);
    ASSERT_NE(lit, nullptr);
    EXPECT_GT(lit->surface.glow, 0);
}

}  // namespace
