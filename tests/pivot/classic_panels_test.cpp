// The classic scene's panels at portrait and landscape sizes: every widget
// of a shown panel lies on the screen, each button is the one a press at
// its centre reaches, and no two buttons overlap.

#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "platform/widget_layout.h"
#include "runtime/widgets.h"

using namespace tumble;

namespace {

// Loads the classic scene, shows one set of panels, lays the widgets out for a given screen size
// and checks the resulting rectangles. Each pairing of size and panel set gets its own scene, so
// what one case switches on or off can't leak into the next. Panels are switched before the layout
// runs, since the checks read only the layout's items.
const std::filesystem::path kRoot = std::filesystem::path(TUMBLE_TEST_DIR).parent_path().parent_path();

// The comparisons are strict, so buttons that merely share an edge, such as 0 to 10 and 10 to 20,
// do not overlap.
bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

struct Shown {
    const char* name;
    std::vector<const char*> panels;  // shown, in this order, with the Hud
};

// Continue is a child of Start, and the test switches off only the three top panels; the plain
// "start" case therefore leaves Continue as the loader built it.
const Shown kPanels[] = {
    {"start", {"Canvas/Start"}},
    {"startAndContinue", {"Canvas/Start", "Canvas/Start/Continue"}},
    {"nextLevel", {"Canvas/NextLevel"}},
    {"end", {"Canvas/End"}},
};

TEST(ClassicPanels, FitPortraitAndLandscape) {
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(kRoot, registry);
    for (auto [width, height] : {std::pair{1080.0f, 1920.0f}, std::pair{720.0f, 1280.0f}, std::pair{1920.0f, 1080.0f},
                                 std::pair{1280.0f, 720.0f}}) {
        for (const Shown& s : kPanels) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(width)) + "x" + std::to_string(int(height)));
            Scene scene;
            std::string error;
            ASSERT_TRUE(loader.build(scene, "classic", error)) << error;
            for (const char* top : {"Canvas/Start", "Canvas/NextLevel", "Canvas/End"}) scene.find(top)->setActive(false);
            for (const char* p : s.panels) scene.find(p)->setActive(true);

            WidgetLayout layout;
            layoutWidgets(scene, width, height, layout);
            // Holds pointers into layout.items, so the layout must not change while they are in
            // use.
            std::vector<const WidgetItem*> buttons;
            for (const WidgetItem& item : layout.items) {
                const PixelRect& r = item.rect;
                // Half a pixel of slack on each side absorbs rounding: at width 1080 a right edge
                // of 1080.5 still passes.
                EXPECT_TRUE(r.x0 >= -0.5f && r.y0 >= -0.5f && r.x1 <= width + 0.5f && r.y1 <= height + 0.5f)
                    << item.object->path() << " leaves the screen";
                if (item.object->getComponent<Button>()) buttons.push_back(&item);
            }
            // With no buttons the loops below would check nothing and the test would pass.
            ASSERT_FALSE(buttons.empty());
            for (const WidgetItem* b : buttons) {
                EXPECT_EQ(layout.buttonAt(b->rect.center()), b->object) << b->object->path() << " is covered";
                for (const WidgetItem* other : buttons) {
                    if (other == b) continue;
                    EXPECT_FALSE(overlap(b->rect, other->rect)) << b->object->path();
                }
            }
        }
    }
}

}  // namespace
