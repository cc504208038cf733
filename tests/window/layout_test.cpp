// Widget layout on canvases of any aspect, and which button a press reaches.

#include <gtest/gtest.h>

#include "platform/widget_layout.h"
#include "runtime/builtin_types.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

using namespace tumble;

namespace {

struct LayoutTest : ::testing::Test {
    Scene scene;
    GameObject* canvas = nullptr;

    void SetUp() override {
        canvas = scene.createObject("Canvas");
        canvas->addComponent<Canvas>()->referenceSize = {1000, 2000, 0};
    }
    GameObject* rect(const std::string& name, GameObject* parent, Vec3 anchorMin, Vec3 anchorMax, Vec3 offset,
                     Vec3 size) {
        GameObject* o = scene.createObject(name, parent);
        auto* r = o->addComponent<ScreenRect>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->offset = offset;
        r->size = size;
        o->addComponent<Image>();
        return o;
    }
    GameObject* button(const std::string& name, GameObject* parent, Vec3 offset, bool interactable = true) {
        GameObject* o = rect(name, parent, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, offset, {200, 100, 0});
        o->addComponent<Button>()->interactable = interactable;
        return o;
    }
};

void expectRect(const PixelRect& r, PixelRect want) {
    EXPECT_FLOAT_EQ(r.x0, want.x0);
    EXPECT_FLOAT_EQ(r.y0, want.y0);
    EXPECT_FLOAT_EQ(r.x1, want.x1);
    EXPECT_FLOAT_EQ(r.y1, want.y1);
}

TEST_F(LayoutTest, AnchorsOffsetsAndSizesOnAnyAspect) {
    struct Case {
        const char* name;
        float width, height;  // drawable pixels
        Vec3 anchorMin, anchorMax, offset, size;
        PixelRect want;
    } cases[] = {
        // Portrait at half the reference: scale 0.5.
        {"centred point anchor", 500, 1000, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {}, {200, 100, 0}, {200, 475, 300, 525}},
        {"offset moves the centre", 500, 1000, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {100, -200, 0}, {200, 100, 0},
         {250, 375, 350, 425}},
        {"stretched fills", 500, 1000, {0, 0, 0}, {1, 1, 0}, {}, {0, 0, 0}, {0, 0, 500, 1000}},
        {"size adds to a stretched span", 500, 1000, {0, 0, 0}, {1, 1, 0}, {}, {-100, -100, 0}, {25, 25, 475, 975}},
        {"bottom strip", 500, 1000, {0, 0, 0}, {1, 0, 0}, {0, 100, 0}, {0, 200, 0}, {0, 0, 500, 100}},
        {"top-right corner", 500, 1000, {1, 1, 0}, {1, 1, 0}, {-50, -50, 0}, {100, 100, 0}, {450, 950, 500, 1000}},
        // Landscape: height limits the scale (0.25); the canvas spans the whole width.
        {"landscape centre", 1000, 500, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {}, {400, 200, 0}, {450, 225, 550, 275}},
        {"landscape strip", 1000, 500, {0, 0, 0}, {1, 0, 0}, {0, 100, 0}, {0, 200, 0}, {0, 0, 1000, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = rect(c.name, canvas, c.anchorMin, c.anchorMax, c.offset, c.size);
        PixelRect r;
        ASSERT_TRUE(widgetRect(*o, c.width, c.height, r));
        expectRect(r, c.want);
        WidgetLayout layout;
        layoutWidgets(scene, c.width, c.height, layout);
        ASSERT_FALSE(layout.items.empty());
        expectRect(layout.items.back().rect, c.want);
        o->setActive(false);
    }
}

TEST_F(LayoutTest, ChildrenPlaceInTheirParentAndPlainObjectsTakeItsRect) {
    GameObject* panel = rect("Panel", canvas, {0, 0, 0}, {1, 0, 0}, {0, 200, 0}, {0, 400, 0});  // 0..500 x 0..200
    GameObject* plain = scene.createObject("Group", panel);
    plain->addComponent<Text>()->text = "hi";
    GameObject* corner = rect("Corner", plain, {1, 1, 0}, {1, 1, 0}, {}, {100, 100, 0});
    WidgetLayout layout;
    layoutWidgets(scene, 500, 1000, layout);
    ASSERT_EQ(layout.items.size(), 3u);
    EXPECT_EQ(layout.items[1].object, plain);
    expectRect(layout.items[1].rect, {0, 0, 500, 200});
    EXPECT_EQ(layout.items[2].object, corner);
    expectRect(layout.items[2].rect, {475, 175, 525, 225});
    EXPECT_FLOAT_EQ(layout.items[2].scale, 0.5f);
}

TEST_F(LayoutTest, OnlyActiveWidgetsUnderAnActiveCanvasAreLaidOut) {
    GameObject* shown = button("Shown", canvas, {});
    GameObject* hidden = button("Hidden", canvas, {});
    hidden->setActive(false);
    GameObject* loose = scene.createObject("Loose");  // no canvas above it
    loose->addComponent<Image>();
    WidgetLayout layout;
    layoutWidgets(scene, 500, 1000, layout);
    ASSERT_EQ(layout.items.size(), 1u);
    EXPECT_EQ(layout.items[0].object, shown);
    canvas->setActive(false);
    layoutWidgets(scene, 500, 1000, layout);
    EXPECT_TRUE(layout.items.empty());
}

TEST_F(LayoutTest, APressReachesTheTopmostButtonOnly) {
    GameObject* below = button("Below", canvas, {});
    GameObject* above = button("Above", canvas, {50, 0, 0});  // overlaps Below's right half
    GameObject* label = scene.createObject("Label", above);
    label->addComponent<Text>()->text = "go";
    GameObject* locked = button("Locked", canvas, {0, 400, 0}, false);
    GameObject* off = button("Off", canvas, {0, -400, 0});
    off->getComponent<Button>()->setEnabled(false);
    WidgetLayout layout;
    layoutWidgets(scene, 500, 1000, layout);
    // Scale 0.5: Below spans x 200..300, Above 225..325, both y 475..525.
    struct Case {
        Vec2 at;
        GameObject* want;
    } cases[] = {
        {{210, 500}, below}, {{260, 500}, above}, {{320, 500}, above}, {{100, 500}, nullptr},
        {{250, 700}, nullptr},  // not interactable
        {{250, 300}, nullptr},  // button component disabled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
        EXPECT_EQ(layout.buttonAt(c.at), c.want);
    }
    // A panel drawn over the buttons takes the press for itself.
    rect("Modal", canvas, {0, 0, 0}, {1, 1, 0}, {}, {});
    layoutWidgets(scene, 500, 1000, layout);
    EXPECT_EQ(layout.buttonAt({260, 500}), nullptr);
    (void)locked;
}

}  // namespace
