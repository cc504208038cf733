// The end marker: only "End"-tagged objects set it off; the log line at once,
// the text 1.6 s later as the object starts sinking, world y -0.6 at 3.1 s
// with x and z kept.

#include <gtest/gtest.h>

#include <string>

#include "classic/end_script.h"
#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "support/test_world.h"

using namespace tumble;

namespace {

constexpr float kFrame = testsupport::TestWorld::kFrame;

struct MarkerWorld : testsupport::TestWorld {
    EndScript* marker = nullptr;
    GameObject* text = nullptr;

    MarkerWorld() {
        text = scene->createObject("Done");
        auto* widget = text->addComponent<Text>();
        text->setActive(false);
        GameObject* m = scene->createObject("EndMarker");
        m->setPosition({5, 0, 7});
        auto* volume = m->addComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {0.7f, 0.45f, 0.7f};
        volume->center = {0, 0.3f, 0};
        marker = m->addComponent<EndScript>();
        marker->completedTxt = widget;
    }
    // A 1 x 2 x 1 block with a kinematic body, away from the marker.
    GameObject* block(const std::string& name, const std::string& tag) {
        GameObject* b = scene->createObject(name);
        b->setTag(tag);
        b->setPosition({-10, 1, 0});
        b->setLocalScale({1, 2, 1});
        b->addComponent<BoxCollider>();
        b->addComponent<RigidBody>();
        return b;
    }
};

TEST(EndMarker, OnlyTheEndTagSetsItOff) {
    for (const char* tag : {"End", "end", "Player", "Untagged", "End "}) {
        SCOPED_TRACE(tag);
        MarkerWorld w;
        GameObject* b = w.block("Block", tag);
        w.frame();
        b->setPosition({5, 1, 7});
        for (int i = 0; i < 200; ++i) w.frame();
        bool isEnd = std::string(tag) == "End";
        EXPECT_EQ(w.count("log", "Completed"), isEnd ? 1 : 0);
        EXPECT_EQ(w.marker->playerObj, isEnd ? b : nullptr);
        EXPECT_EQ(w.text->activeSelf(), isEnd);
        EXPECT_FLOAT_EQ(b->position().y, isEnd ? -0.6f : 1.0f);
    }
}

TEST(EndMarker, TextAtOnePointSixSecondsAndTheSinkEndsAtThreePointOne) {
    MarkerWorld w;
    GameObject* b = w.block("Block", "End");
    w.frame();
    b->setPosition({5.2f, 1, 6.9f});
    w.frame();
    ASSERT_EQ(w.count("log", "Completed"), 1);
    const double entered = w.scene->time();

    while (!w.text->activeSelf()) {
        EXPECT_FLOAT_EQ(b->position().y, 1.0f) << "no sink before the text";
        ASSERT_LT(w.scene->time(), entered + 2.0);
        w.frame();
    }
    EXPECT_NEAR(w.scene->time() - entered, 1.6, kFrame + 1e-6);
    EXPECT_LT(b->position().y, 1.0f) << "the sink starts with the text";
    const double shown = w.scene->time();

    while (b->position().y > -0.6f + 1e-5f) {
        ASSERT_LT(w.scene->time(), shown + 2.0);
        EXPECT_NEAR(b->position().x, 5.2f, 1e-5f);
        EXPECT_NEAR(b->position().z, 6.9f, 1e-5f);
        w.frame();
    }
    // Linear over 1.5 s: landing on the 90th tween phase, counting the starting frame's.
    EXPECT_NEAR(w.scene->time() - shown, 1.5 - kFrame, 1e-4);
    EXPECT_NEAR(w.scene->time() - entered, 3.1 - kFrame, kFrame + 1e-4);
    EXPECT_FLOAT_EQ(b->position().y, -0.6f);
    EXPECT_NEAR(b->position().x, 5.2f, 1e-5f);
    EXPECT_NEAR(b->position().z, 6.9f, 1e-5f);
}

// Two entries 0.5 s apart: both delayed calls sink the object that entered last.
TEST(EndMarker, TwoEntriesBothSinkTheOneRememberedLast) {
    MarkerWorld w;
    GameObject* first = w.block("First", "End");
    GameObject* second = w.block("Second", "End");
    w.frame();
    first->setPosition({5, 1, 7});
    for (int i = 0; i < 30; ++i) w.frame();
    first->setPosition({-10, 1, 0});
    second->setPosition({5, 1.2f, 7});
    for (int i = 0; i < 300; ++i) w.frame();
    EXPECT_EQ(w.count("log", "Completed"), 2);
    EXPECT_FLOAT_EQ(first->position().y, 1.0f);
    EXPECT_FLOAT_EQ(second->position().y, -0.6f);
}

}  // namespace
