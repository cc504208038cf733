// Pausing the scene (the window lost focus): a paused frame runs nothing of
// the game, and whatever was under way goes on where it stopped.

#include <gtest/gtest.h>

#include "fixture.h"

using namespace tumble;
using fixture::Recorder;
using fixture::Runner;

namespace {

constexpr float kDt = 1 / 60.f;

Routine everyFrame(Runner* r) {
    for (;;) {
        r->step("s");
        co_await nextFrame();
    }
}

TEST(Pause, APausedFrameRunsNoHookRoutineOrTimeAndResumesWhereItStopped) {
    Scene scene;
    GameObject* o = scene.createObject("o");
    auto* recorder = o->addComponent<Recorder>();
    auto* runner = o->addComponent<Runner>();
    runner->startRoutine(everyFrame(runner));
    scene.frame(kDt);
    const int updates = recorder->updates, fixed = recorder->fixedUpdates;
    const std::size_t steps = runner->steps.size();
    const double time = scene.time();

    std::vector<bool> heard;
    scene.addPauseListener(*recorder, [&](bool paused) { heard.push_back(paused); });
    scene.setPaused(true);
    scene.setPaused(true);  // no change, nothing heard
    for (int i = 0; i < 30; ++i) scene.frame(kDt);
    EXPECT_EQ(recorder->updates, updates);
    EXPECT_EQ(recorder->fixedUpdates, fixed);
    EXPECT_EQ(runner->steps.size(), steps);
    EXPECT_EQ(scene.time(), time);

    scene.setPaused(false);
    scene.frame(kDt);
    EXPECT_EQ(recorder->updates, updates + 1);
    EXPECT_EQ(runner->steps.size(), steps + 1);
    EXPECT_NEAR(scene.time(), time + kDt, 1e-9);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));

    // A listener goes with its component.
    scene.destroy(o);
    scene.frame(kDt);
    scene.setPaused(true);
    EXPECT_EQ(heard.size(), 2u);
}

}  // namespace
