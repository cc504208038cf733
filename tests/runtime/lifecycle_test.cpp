// Hook order and the frame loop's phases.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "fixture.h"

using namespace tumble;
using fixture::journal;
using fixture::Recorder;

namespace {

// Gives each test an empty scene and an empty journal. journal() is reached through a free
// function and outlives a single test, so SetUp clears what an earlier one left in it.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    // Hands back the entries and leaves the journal empty, so an expectation sees only what
    // happened since the last take(). A bare take() drops the entries a test does not care about.
    std::vector<std::string> take() { return std::exchange(journal(), {}); }
    Scene scene;
};

// The label is set only after addComponent returns. On an active object outside a load, awake runs
// inside addComponent, so its entry does not carry the label yet. Tests that check an awake entry
// therefore add the component during a load or on an inactive object.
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
    // Both starts come before the first update: the frame finishes starting the whole scene before
    // it walks the updates.
    scene.frame(1 / 60.f);  // first frame: no fixed step yet
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update"}));
}

TEST_F(Lifecycle, AwakeOnFirstActivationEvenWhenDisabled) {
    GameObject* o = scene.createObject("o");
    o->setActive(false);
    Recorder* r = recorder(o, "r");
    // The component is disabled while its object is still inactive, so the later activation meets
    // a disabled component that has never been awake.
    r->setEnabled(false);
    scene.frame(1 / 60.f);
    EXPECT_TRUE(take().empty());
    o->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"r:awake"}));
    // Switching the object off and on again must not awake the component a second time.
    o->setActive(false);
    o->setActive(true);
    scene.frame(1 / 60.f);
    EXPECT_TRUE(take().empty());  // awake once; disabled: no start, no update
    r->setEnabled(true);
    scene.frame(1 / 60.f);
    // The clock ran on while the component was disabled. Three frames make 0.05 s, which is two
    // steps of 0.02 s: one fell in the second frame, unseen, and the other falls here, between
    // start and update.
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
    // At 1/60 s, frames two to four each hold one fixed step, so an empty journal shows that both
    // fixedUpdate and update are withheld.
    for (int i = 0; i < 3; ++i) scene.frame(1 / 60.f);
    EXPECT_TRUE(take().empty());
    // Only the first collider's object has a Recorder, so each call gives one entry, and that
    // entry names the object on the other side.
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
        // fixedUpdates is a running total, so the difference across one frame is the number of
        // steps in that frame.
        int before = r->fixedUpdates;
        scene.frame(1 / 60.f);
        perFrame.push_back(r->fixedUpdates - before);
    }
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
    // A long stall is clamped to 1/3 s: 16 steps, not 50.
    int before = r->fixedUpdates;
    // The twelve frames add up to 0.2 s, exactly ten steps, so almost nothing is left in the
    // accumulator. 0.3333 / 0.02 = 16.67 then gives 16 whole steps.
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
    // The routine is started from the start hook, inside the first frame. It runs up to its first
    // co_await and resumes in the second frame, so the expected list has "routine" only once, at
    // the end.
    void start() override { startRoutine(loop()); }
    // deltaTime() depends on the phase: the fixed step of 0.02 inside fixedUpdate, the frame's own
    // length inside update. std::to_string prints six decimals, hence "0.020000".
    void fixedUpdate() override { seen.push_back("fixed dt=" + std::to_string(deltaTime())); }
    void update() override { seen.push_back("update dt=" + std::to_string(deltaTime())); }
    Routine loop() {
        // The loop has no end of its own. Each co_await hands control back to the scene, so it
        // makes one entry per resumption and does not block the frame.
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
    // Scene time adds up the frame lengths, 0.05 + 0.01, and not the fixed steps.
    EXPECT_NEAR(scene.time(), 0.06, 1e-9);
}

// Runs an action from its update hook, then notes itself like a Recorder.
class Actor : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Actor>("Actor");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    std::function<void()> act;
    // The entry is written before the action runs. The exchange empties act before the call, so
    // the action happens in one frame only and later frames just make the entry.
    void update() override {
        journal().push_back("actor:update");
        if (act) std::exchange(act, nullptr)();
    }
};

TEST_F(Lifecycle, HooksThatSwitchOthersOnOrOffActAsAWalkInSceneOrder) {
    // Scene order: "before", the actor, "after". What the actor switches
    // during its update takes effect in this walk only after it.
    struct Case {
        const char* what;
        std::function<void(Scene& scene, Recorder& before, Recorder& after)> act;
        // What the journal must hold for the frame in which the action runs, and for the frame
        // after it.
        std::vector<std::string> thisFrame, nextFrame;
    } cases[] = {
        {"disables a later one", [](Scene&, Recorder&, Recorder& after) { after.setEnabled(false); },
         {"before:update", "actor:update"}, {"before:update", "actor:update"}},
        {"deactivates a later one's object", [](Scene&, Recorder&, Recorder& after) { after.gameObject().setActive(false); },
         {"before:update", "actor:update"}, {"before:update", "actor:update"}},
        {"disables an earlier one", [](Scene&, Recorder& before, Recorder&) { before.setEnabled(false); },
         {"before:update", "actor:update", "after:update"}, {"actor:update", "after:update"}},
        {"disables and enables again a later one",
         [](Scene&, Recorder&, Recorder& after) {
             after.setEnabled(false);
             after.setEnabled(true);
         },
         {"before:update", "actor:update", "after:update"}, {"before:update", "actor:update", "after:update"}},
        {"destroys a later one", [](Scene& s, Recorder&, Recorder& after) { s.destroy(&after.gameObject()); },
         {"before:update", "actor:update"}, {"before:update", "actor:update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A scene of its own for each case, since the actions leave components disabled, inactive
        // or destroyed.
        Scene fresh;
        Recorder* before = recorder(fresh.createObject("before"), "before");
        auto* actor = fresh.createObject("actor")->addComponent<Actor>();
        Recorder* after = recorder(fresh.createObject("after"), "after");
        fresh.frame(0.001f);  // started; no fixed step
        take();
        // The lambda holds references to this iteration's locals. That is sound because the next
        // frame runs it, and clears it, before they go out of scope.
        actor->act = [&] { c.act(fresh, *before, *after); };
        fresh.frame(0.001f);
        EXPECT_EQ(take(), c.thisFrame);
        fresh.frame(0.001f);
        EXPECT_EQ(take(), c.nextFrame);
    }

    // Enabling one that comes later lets it run in this very walk; one that
    // comes earlier waits for the next frame.
    Recorder* early = recorder(scene.createObject("early"), "early");
    auto* actor = scene.createObject("actor")->addComponent<Actor>();
    Recorder* late = recorder(scene.createObject("late"), "late");
    // Starts all three while they are enabled, so switching two of them back on later adds no
    // start entries to the lists below.
    scene.frame(0.001f);
    early->setEnabled(false);
    late->setEnabled(false);
    take();
    actor->act = [&] {
        early->setEnabled(true);
        late->setEnabled(true);
    };
    scene.frame(0.001f);
    // The walk had already passed "early" when the actor enabled it, but had not yet reached
    // "late".
    EXPECT_EQ(take(), (std::vector<std::string>{"actor:update", "late:update"}));
    scene.frame(0.001f);
    EXPECT_EQ(take(), (std::vector<std::string>{"early:update", "actor:update", "late:update"}));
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
    // The bound of 100 frames keeps the test from hanging if the delayed call never comes.
    while (r->pressed == 1 && frames < 100) {
        scene.frame(1 / 60.f);
        ++frames;
    }
    // The delay counts from the invoke call, not from the scene's start: 30 frames of 1/60 s make
    // 0.5 s.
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
    // Cleared first, so that a refused press which still changed the selection would show.
    scene.setCurrentSelection(nullptr);
    EXPECT_FALSE(scene.press(*buttonObject));
    EXPECT_EQ(scene.currentSelection(), nullptr);
    EXPECT_EQ(r->pressed, 1);
    // Made interactable again, so the inactive object is the only reason left for refusing the
    // press.
    button->interactable = true;
    buttonObject->setActive(false);
    EXPECT_FALSE(scene.press(*buttonObject));
}

// A press between a scene load and its first frame (a click as the scene
// appears) reaches components that have started, never one still at its
// designer defaults.
TEST_F(Lifecycle, APressRightAfterALoadFindsTheTargetStarted) {
    scene.beginLoad();
    GameObject* target = scene.createObject("target");
    recorder(target, "t");
    GameObject* buttonObject = scene.createObject("b");
    auto* button = buttonObject->addComponent<Button>();
    button->target = target;
    button->operation = "Press";
    scene.endLoad();
    // Drops the awake entry that endLoad produced.
    take();
    EXPECT_TRUE(scene.press(*buttonObject));
    // No frame has run since the load, so it is the press that brings on the target's start, ahead
    // of the operation.
    EXPECT_EQ(take(), (std::vector<std::string>{"t:start", "t:Press"}));
}

}  // namespace
