// The paint menu and a level's panels at portrait, landscape and 4:3 sizes:
// every shown widget lies on the screen with readable text, and each button
// can be pressed on its own.

#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "support/panel_fit.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

const std::filesystem::path& kRoot = testsupport::kRepoRoot;

struct Shown {
    const char* name;
    const char* scene;
    std::vector<const char*> show, hide;
};

const Shown kPanels[] = {
    {"menu", "Menu", {}, {}},
    // What the menu shows once every level is done.
    {"menuAllDone", "Menu", {"Canvas/AllDone"}, {"Canvas/Play", "Canvas/Level"}},
    {"level", "Level1", {}, {}},
    // The win panel covers the bar and blocks its button, as it should: the
    // bar is left out there.
    {"levelWon", "Level1", {"Canvas/GameWin"}, {"Canvas/Hud"}},
    {"lastLevelWon", "Level1", {"Canvas/GameWin", "Canvas/GameWin/AllDone"},
     {"Canvas/GameWin/Next", "Canvas/GameWin/Title", "Canvas/GameWin/Board", "Canvas/Hud"}},
    // A board with its rule shown.
    {"rule", "Level18", {"Canvas/Hud/Rule"}, {}},
    // The level list covers the menu, whose buttons are left out, with the
    // text a tap on a locked board brings.
    {"levelList", "Menu", {"Canvas/LevelList", "Canvas/LevelList/Locked"},
     {"Canvas/Play", "Canvas/Levels", "Canvas/RateUs", "Canvas/MoreGames", "Canvas/Privacy", "Canvas/Games"}},
};

TEST(PaintPanels, FitPortraitAndLandscape) {
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(kRoot, registry);
    registerExpanders(loader);
    for (auto [width, height] : {std::pair{720.0f, 1280.0f}, std::pair{1280.0f, 720.0f}, std::pair{800.0f, 600.0f}}) {
        for (const Shown& s : kPanels) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(width)) + "x" + std::to_string(int(height)));
            Scene scene;
            std::string error;
            ASSERT_TRUE(loader.build(scene, s.scene, error)) << error;
            for (const char* p : s.show) scene.find(p)->setActive(true);
            for (const char* p : s.hide) scene.find(p)->setActive(false);
            tumble::testing::expectWidgetsFit(scene, width, height);
        }
    }
}

// On a phone of 390 x 844 CSS pixels every button the paint screens show
// is at least 44 x 44 of them, a finger's width.
TEST(PaintPanels, EveryButtonTakesAFingerOnASmallPhone) {
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(kRoot, registry);
    registerExpanders(loader);
    for (const Shown& s : kPanels) {
        SCOPED_TRACE(s.name);
        Scene scene;
        std::string error;
        ASSERT_TRUE(loader.build(scene, s.scene, error)) << error;
        for (const char* p : s.show) scene.find(p)->setActive(true);
        for (const char* p : s.hide) scene.find(p)->setActive(false);
        WidgetLayout layout;
        layoutWidgets(scene, 390, 844, layout);
        int buttons = 0;
        for (const WidgetItem& item : layout.items) {
            if (!item.object->getComponent<Button>()) continue;
            ++buttons;
            EXPECT_GE(item.rect.width(), 44) << item.object->path();
            EXPECT_GE(item.rect.height(), 44) << item.object->path();
        }
        EXPECT_GT(buttons, 0);
    }
}

}  // namespace
