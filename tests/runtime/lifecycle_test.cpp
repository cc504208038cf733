// Hook order and the frame loop's phases.

#include <gtest/gtest.h>

#include "fixture.h"

using namespace tumble;
using fixture::journal;
using fixture::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    std::vector<std::string> take() { return std::exchange(journal(), {}); }
    Scene scene;
};

Recorder* recorder(GameObject* o, const std::string& label) {
    auto* r = o->addComponent<Recorder>();
    r->label = label;
    return r;
}

TEST_F(Lifecycle, SceneLoadAwakesEverythingBeforeAnyStart) {
    scene.beginLoad();
    GameObject* a = scene.createObject("a");
    GameObject* b = scene.createObject("b", a);
    recorder(a, "a");
    recorder(b, "b");
    EXPECT_TRUE(journal().empty());  // nothing awakes while loading
    scene.endLoad();
    EXPECT_EQ(take(), (std::vector<std::string>{"a:awake", "b:awake"}));
    scene.frame(1 / 60.f);  // first frame: no fixed step yet
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update"}));
}

TEST_F(Lifecycle, AwakeOnFirstActivationEvenWhenDisabled) {
    GameObject* o = scene.createObject("o");
    o->setActive(false);
    Recorder* r = recorder(o, "r");
    r->setEnabled(false);
    scene.frame(1 / 60.f);
    EXPECT_TRUE(take().empty());
    o->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"r:awake"}));
    o->setActive(false);
    o->setActive(true);
    scene.frame(1 / 60.f);
    EXPECT_TRUE(take().empty());  // awake once; disabled: no start, no update
    r->setEnabled(true);
    scene.frame(1 / 60.f);
    EXPECT_EQ(take(), (std::vector<std::string>{"r:start", "r:fixed", "r:update"}));
}

TEST_F(Lifecycle, DisabledComponentsGetNoStepsButStillGetContacts) {
    GameObject* o = scene.createObject("o");
    Recorder* r = recorder(o, "r");
    GameObject* other = scene.createObject("other");
    auto* otherCollider = other->addComponent<BoxCollider>();
    auto* ownCollider = o->addComponent<BoxCollider>();
    scene.frame(1 / 60.f);
    take();
    r->setEnabled(false);
    for (int i = 0; i < 3; ++i) scene.frame(1 / 60.f);
    EXPECT_TRUE(take().empty());
    scene.dispatchTrigger(*ownCollider, *otherCollider, TriggerPhase::Enter);
    scene.dispatchTrigger(*ownCollider, *otherCollider, TriggerPhase::Stay);
    scene.dispatchTrigger(*ownCollider, *otherCollider, TriggerPhase::Exit);
    EXPECT_EQ(take(), (std::vector<std::string>{"r:enter other", "r:stay other", "r:exit other"}));
    o->setActive(false);
    scene.dispatchTrigger(*ownCollider, *otherCollider, TriggerPhase::Enter);
    EXPECT_TRUE(take().empty());  // inactive objects get nothing
}

TEST_F(Lifecycle, FixedStepsFollowTheAccumulator) {
    GameObject* o = scene.createObject("o");
    Recorder* r = recorder(o, "r");
    // 1/60 s frames: 0.02 s steps fall 5 to every 6 frames, none in the first.
    std::vector<int> perFrame;
    for (int i = 0; i < 12; ++i) {
        int before = r->fixedUpdates;
        scene.frame(1 / 60.f);
        perFrame.push_back(r->fixedUpdates - before);
    }
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
    // A long stall is clamped to 1/3 s: 16 steps, not 50.
    int before = r->fixedUpdates;
    scene.frame(1.0f);
    EXPECT_EQ(r->fixedUpdates - before, 16);
    EXPECT_NEAR(scene.deltaTime(), 1 / 3.f, 1e-6);
}

// Records the phase each hook runs in, to pin the frame order.
class PhaseProbe : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<PhaseProbe>("PhaseProbe");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    std::vector<std::string> seen;
    void start() override { startRoutine(loop()); }
    void fixedUpdate() override { seen.push_back("fixed dt=" + std::to_string(deltaTime())); }
    void update() override { seen.push_back("update dt=" + std::to_string(deltaTime())); }
    Routine loop() {
        while (true) {
            co_await nextFrame();
            seen.push_back("routine");
        }
    }
};

TEST_F(Lifecycle, FrameRunsFixedStepsThenUpdatesThenRoutines) {
    GameObject* o = scene.createObject("o");
    auto* probe = o->addComponent<PhaseProbe>();
    scene.frame(0.05f);  // two fixed steps
    scene.frame(0.01f);  // none (0.01 left over + 0.01 = 0.02: one)
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"fixed dt=0.020000", "fixed dt=0.020000",
                                                     "update dt=0.050000", "fixed dt=0.020000",
                                                     "update dt=0.010000", "routine"}));
    EXPECT_NEAR(scene.time(), 0.06, 1e-9);
}

TEST_F(Lifecycle, OperationsByNameAndDelayedCalls) {
    GameObject* o = scene.createObject("o");
    Recorder* r = recorder(o, "r");
    EXPECT_TRUE(o->callOperation("Press"));
    EXPECT_FALSE(o->callOperation("Nope"));
    EXPECT_EQ(r->pressed, 1);
    scene.frame(1 / 60.f);
    r->invoke("Press", 0.5);
    int frames = 0;
    while (r->pressed == 1 && frames < 100) {
        scene.frame(1 / 60.f);
        ++frames;
    }
    EXPECT_EQ(frames, 30);  // first frame at least 0.5 s later
}

TEST_F(Lifecycle, ButtonPressSetsSelectionThenCallsItsOperation) {
    GameObject* target = scene.createObject("target");
    Recorder* r = recorder(target, "t");
    GameObject* buttonObject = scene.createObject("7");
    auto* button = buttonObject->addComponent<Button>();
    button->target = target;
    button->operation = "Press";
    EXPECT_TRUE(scene.press(*buttonObject));
    EXPECT_EQ(scene.currentSelection(), buttonObject);
    EXPECT_EQ(r->pressed, 1);
    button->interactable = false;
    scene.setCurrentSelection(nullptr);
    EXPECT_FALSE(scene.press(*buttonObject));
    EXPECT_EQ(scene.currentSelection(), nullptr);
    EXPECT_EQ(r->pressed, 1);
    button->interactable = true;
    buttonObject->setActive(false);
    EXPECT_FALSE(scene.press(*buttonObject));
}

}  // namespace
