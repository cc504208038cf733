#pragma once
// Checks a scene's shown widgets at one window size: every widget lies on
// the screen, text is at least `minTextPixels` tall, each button is the one
// a press at its centre reaches, and no two buttons overlap.

#include <gtest/gtest.h>

#include <vector>

#include "platform/widget_layout.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble::testing {

inline void expectWidgetsFit(const Scene& scene, float width, float height, float minTextPixels = 20) {
    auto overlap = [](const PixelRect& a, const PixelRect& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    WidgetLayout layout;
    layoutWidgets(scene, width, height, layout);
    std::vector<const WidgetItem*> buttons;
    for (const WidgetItem& item : layout.items) {
        const PixelRect& r = item.rect;
        EXPECT_TRUE(r.x0 >= -0.5f && r.y0 >= -0.5f && r.x1 <= width + 0.5f && r.y1 <= height + 0.5f)
            << item.object->path() << " leaves the screen";
        if (item.text) {
            EXPECT_GE(item.text->fontSize * item.scale, minTextPixels) << item.object->path() << " is too small to read";
        }
        if (item.object->getComponent<Button>()) buttons.push_back(&item);
    }
    ASSERT_FALSE(buttons.empty());
    for (const WidgetItem* b : buttons) {
        EXPECT_EQ(layout.buttonAt(b->rect.center()), b->object) << b->object->path() << " is covered";
        for (const WidgetItem* other : buttons) {
            if (other == b) continue;
            EXPECT_FALSE(overlap(b->rect, other->rect)) << b->object->path();
        }
    }
}

}  // namespace tumble::testing
