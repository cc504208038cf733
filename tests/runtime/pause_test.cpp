// Pausing the scene (the player paused, the window lost focus): a paused
// frame runs nothing of the game but the types that run while paused (the
// pause panel), and whatever was under way goes on where it stopped.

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

// Runs while paused, as the pause panel does: counts its updates and
// resumes on Space. `keyed` counts fixed steps that saw Space go down.
class Panel : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Panel>("Panel").runsWhilePaused();
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    int updates = 0, keyed = 0;
    void update() override {
        ++updates;
        if (scene().paused() && input().keyDown(Key::Space)) scene().setPaused(false);
    }
    void fixedUpdate() override { keyed += input().keyDown(Key::Space); }
};

FrameInput spaceDown() {
    FrameInput in;
    in.pressKey(Key::Space);
    return in;
}

TEST(Pause, OnlyTypesThatRunWhilePausedGetUpdatesAndTheirKeysStayOutOfTheGame) {
    Scene scene;
    GameObject* o = scene.createObject("o");
    auto* recorder = o->addComponent<Recorder>();
    auto* panel = o->addComponent<Panel>();
    scene.frame(kDt);
    scene.setPaused(true);
    const int updates = recorder->updates, panelUpdates = panel->updates;
    const double time = scene.time(), drawTime = scene.drawTime();
    for (int i = 0; i < 5; ++i) scene.frame(kDt);
    EXPECT_EQ(recorder->updates, updates);
    EXPECT_EQ(panel->updates, panelUpdates + 5);
    EXPECT_EQ(scene.time(), time);
    EXPECT_NEAR(scene.drawTime(), drawTime + 5 * kDt, 1e-6) << "what is drawn over the pause still moves";

    // Space on the paused frame resumes; the game's fixed steps never see that press.
    scene.setInput(spaceDown());
    scene.frame(kDt);
    EXPECT_FALSE(scene.paused());
    scene.setInput(spaceDown().carriedOver());
    for (int i = 0; i < 3; ++i) scene.frame(kDt);
    EXPECT_GT(recorder->fixedUpdates, 0);
    EXPECT_EQ(panel->keyed, 0);
    // A press made in play does reach them.
    scene.setInput(FrameInput{});
    scene.frame(kDt);
    scene.setInput(spaceDown());
    for (int i = 0; i < 3; ++i) scene.frame(kDt);
    EXPECT_EQ(panel->keyed, 1);
}

}  // namespace
