// Widget layout on canvases of any aspect, and which button a press reaches.

#include <gtest/gtest.h>

#include "platform/widget_layout.h"
#include "runtime/builtin_types.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

using namespace tumble;

namespace {

// Builds small widget trees under one canvas and compares the pixel rects they get with values
// worked out by hand. gtest makes a new fixture for each test, so a test starts from a scene
// holding just the canvas that SetUp adds. The helpers place rects and buttons in reference units;
// widgetRect then answers for one object, while layoutWidgets fills a list that buttonAt searches.
// That list is a snapshot, so a test lays out again after changing the scene or the drawable size.
// Results are in drawable pixels with y upwards.
struct LayoutTest : ::testing::Test {
    Scene scene;
    GameObject* canvas = nullptr;

    void SetUp() override {
        canvas = scene.createObject("Canvas");
        // The expected numbers below rest on this size: a 500 x 1000 drawable is half of it on
        // both axes, so one reference unit becomes half a pixel.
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
    // Anchored to the parent's centre and 200 x 100 units in size, so 100 x 50 pixels at scale
    // 0.5. The offset moves the centre, also in reference units.
    GameObject* button(const std::string& name, GameObject* parent, Vec3 offset, bool interactable = true) {
        GameObject* o = rect(name, parent, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, offset, {200, 100, 0});
        o->addComponent<Button>()->interactable = interactable;
        return o;
    }
};

// Uses EXPECT rather than ASSERT so that one failure still reports the other edges; the caller's
// SCOPED_TRACE, where there is one, names the case.
void expectRect(const PixelRect& r, PixelRect want) {
    EXPECT_FLOAT_EQ(r.x0, want.x0);
    EXPECT_FLOAT_EQ(r.y0, want.y0);
    EXPECT_FLOAT_EQ(r.x1, want.x1);
    EXPECT_FLOAT_EQ(r.y1, want.y1);
}

TEST_F(LayoutTest, AnchorsOffsetsAndSizesOnAnyAspect) {
    // Worked through for "offset moves the centre": the scale is min(500/1000, 1000/2000) = 0.5
    // and the anchor lies at (250, 500). The offset adds (50, -100), giving a centre of (300,
    // 400), and the 100 x 50 pixel size reaches from (250, 375) to (350, 425).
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
        // Must stop the test on failure, since back() on an empty vector is undefined.
        ASSERT_FALSE(layout.items.empty());
        // The widget made last is listed last, so back() is this case's own.
        expectRect(layout.items.back().rect, c.want);
        // The object stays in the scene until the test ends; switched off, it drops out of the
        // later cases' layouts.
        o->setActive(false);
    }
}

TEST_F(LayoutTest, ChildrenPlaceInTheirParentAndPlainObjectsTakeItsRect) {
    GameObject* panel = rect("Panel", canvas, {0, 0, 0}, {1, 0, 0}, {0, 200, 0}, {0, 400, 0});  // 0..500 x 0..200
    // Has no ScreenRect, so it takes the panel's rect unchanged and passes it on to Corner.
    GameObject* plain = scene.createObject("Group", panel);
    plain->addComponent<Text>()->text = "hi";
    GameObject* corner = rect("Corner", plain, {1, 1, 0}, {1, 1, 0}, {}, {100, 100, 0});
    WidgetLayout layout;
    layoutWidgets(scene, 500, 1000, layout);
    ASSERT_EQ(layout.items.size(), 3u);
    EXPECT_EQ(layout.items[1].object, plain);
    expectRect(layout.items[1].rect, {0, 0, 500, 200});
    EXPECT_EQ(layout.items[2].object, corner);
    // Centred on the group's top-right corner (500, 200) and 50 pixels square, so it reaches 25
    // pixels past the panel and the canvas: rects are not clipped to their parents.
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
    // Reuses the filled list, so this also checks that a new layout drops the old items. Shown is
    // still active itself; its inactive canvas is what removes it.
    layoutWidgets(scene, 500, 1000, layout);
    EXPECT_TRUE(layout.items.empty());
}

TEST_F(LayoutTest, APressReachesTheTopmostButtonOnly) {
    GameObject* below = button("Below", canvas, {});
    GameObject* above = button("Above", canvas, {50, 0, 0});  // overlaps Below's right half
    // Text drawn over Above and sharing its rect, with no Button of its own: a press on it has to
    // reach the button it belongs to.
    GameObject* label = scene.createObject("Label", above);
    label->addComponent<Text>()->text = "go";
    GameObject* locked = button("Locked", canvas, {0, 400, 0}, false);
    GameObject* off = button("Off", canvas, {0, -400, 0});
    // Disables the component alone; the object stays active, unlike Hidden in the test before.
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
    // The earlier list knows nothing of Modal, so it is rebuilt before the press is tried again.
    layoutWidgets(scene, 500, 1000, layout);
    // The same point reached Above a moment ago. Modal has an Image but no Button, and the press
    // stops there instead of falling through.
    EXPECT_EQ(layout.buttonAt({260, 500}), nullptr);
    (void)locked;
}

}  // namespace

namespace {

TEST_F(LayoutTest, AShorterSideCanvasKeepsItsScaleWhicheverWayTheWindowTurns) {
    canvas->getComponent<Canvas>()->scaleBy = "shorter";
    GameObject* label = rect("Label", canvas, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {}, {200, 100, 0});
    // The scale is the drawable's shorter side over the reference's shorter side: 800 x 600 gives
    // 600/1000 = 0.6, where the default rule would give min(0.8, 0.3) = 0.3.
    struct Case {
        float width, height;
        float scale;
    } cases[] = {{500, 1000, 0.5f}, {1000, 500, 0.5f}, {800, 600, 0.6f}, {2000, 4000, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        PixelRect r;
        ASSERT_TRUE(widgetRect(*label, c.width, c.height, r));
        EXPECT_FLOAT_EQ(r.width(), 200 * c.scale);
        EXPECT_FLOAT_EQ(r.center().x, c.width / 2);
    }
}

TEST_F(LayoutTest, AGridPlacesItsButtonsInTheLargestCellsThatFit) {
    GameObject* panel = rect("Panel", canvas, {0, 0, 0}, {1, 1, 0}, {}, {0, 0, 0});
    auto* grid = panel->addComponent<GridLayout>();
    grid->maxCell = 100000;  // no limit here
    grid->gap = 0;
    // Its centre is 50 units below the panel's top and it is 100 units high, so its top edge meets
    // the panel's at any scale.
    GameObject* title = rect("Title", panel, {0.5f, 1, 0}, {0.5f, 1, 0}, {0, -50, 0}, {400, 100, 0});
    std::vector<GameObject*> buttons;
    // All six get the same centred rect, so they would lie on top of each other if the grid did
    // not replace it.
    for (int i = 0; i < 6; ++i) buttons.push_back(button(std::to_string(i + 1), panel, {}));
    grid->cells = buttons;
    GameObject* back = button("Back", panel, {0, -300, 0});  // a button outside the grid keeps its rect
    // With six buttons and no gap, a cell is the smaller of width/columns and height/rows. At 1200
    // x 600, three columns give min(400, 300) = 300; four would also give 300, and the case
    // expects the fewer columns to win.
    struct Case {
        const char* name;
        float width, height;
        int columns;
        float cell;
    } cases[] = {
        {"tall: two columns of three", 500, 1000, 2, 250},
        {"wide: three columns of two", 1200, 600, 3, 300},
        {"very wide: one row", 1800, 300, 6, 300},
    };
    WidgetLayout layout;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layoutWidgets(scene, c.width, c.height, layout);
        std::vector<PixelRect> cells;
        for (GameObject* b : buttons) {
            PixelRect r;
            ASSERT_TRUE(widgetRect(*b, c.width, c.height, r));
            cells.push_back(r);
            // The window's layout and the rect of one object agree.
            auto item = std::find_if(layout.items.begin(), layout.items.end(),
                                     [&](const WidgetItem& it) { return it.object == b; });
            ASSERT_NE(item, layout.items.end());
            expectRect(item->rect, r);
        }
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_FLOAT_EQ(cells[i].width(), c.cell);
            EXPECT_FLOAT_EQ(cells[i].height(), c.cell);
            // In reading order: left to right, then down.
            std::size_t column = i % std::size_t(c.columns), row = i / std::size_t(c.columns);
            // Compares with the first cell of the same row, and the next line with the top cell of
            // the same column, so the test fixes the spacing without fixing where the block sits
            // in the panel. With two columns, cell 5 is in column 1, row 2.
            EXPECT_FLOAT_EQ(cells[i].x0, cells[row * std::size_t(c.columns)].x0 + float(column) * c.cell);
            EXPECT_FLOAT_EQ(cells[i].y1, cells[column].y1 - float(row) * c.cell);
            // The small margin allows for float rounding where cells fill the panel exactly.
            EXPECT_GE(cells[i].x0, -0.01f);
            EXPECT_LE(cells[i].x1, c.width + 0.01f);
            EXPECT_GE(cells[i].y0, -0.01f);
            EXPECT_LE(cells[i].y1, c.height + 0.01f);
        }
        // A press in a cell reaches its button; the title keeps its own rect.
        EXPECT_EQ(layout.buttonAt(cells[4].center()), buttons[4]);
        PixelRect t;
        ASSERT_TRUE(widgetRect(*title, c.width, c.height, t));
        EXPECT_FLOAT_EQ(t.y1, c.height);
        PixelRect b;
        ASSERT_TRUE(widgetRect(*back, c.width, c.height, b));
        EXPECT_FLOAT_EQ(b.width(), 200 * std::min(c.width / 1000, c.height / 2000));
    }
    // A hidden button leaves its cell to the next.
    buttons[0]->setActive(false);
    PixelRect second;
    ASSERT_TRUE(widgetRect(*buttons[1], 500, 1000, second));
    // Five buttons at 500 x 1000 still fit best as two columns of 250, so the second moves from x
    // 250 to the first cell at 0. widgetRect reads the scene as it is now, so no new layout is
    // needed.
    EXPECT_FLOAT_EQ(second.x0, 0);
}

}  // namespace
