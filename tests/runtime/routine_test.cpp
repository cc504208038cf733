// The routine rules the game relies on.

#include <gtest/gtest.h>

#include "fixture.h"

using namespace tumble;
using fixture::Runner;

namespace {

constexpr float kDt = 1 / 60.f;

class Routines : public ::testing::Test {
protected:
    Routines() {
        object = scene.createObject("o");
        runner = object->addComponent<Runner>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kDt);
    }
    Scene scene;
    GameObject* object;
    Runner* runner;
};

Routine threeSteps(Runner* r) {
    r->step("a");
    co_await nextFrame();
    r->step("b");
    co_await nextFrame();
    r->step("c");
}

TEST_F(Routines, FirstStepRunsAtOnceThenOneStepPerFrame) {
    Routine routine = threeSteps(runner);
    EXPECT_TRUE(runner->steps.empty());  // creating it runs nothing
    frames(1);
    // Started between frames 0 and 1 (as a button press would be): the coming frame resumes it.
    runner->startRoutine(std::move(routine));
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"a@1"}));
    frames(4);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"a@1", "b@1", "c@2"}));
    EXPECT_EQ(scene.runningRoutines(), 0u);
}

TEST_F(Routines, NeverResumesInTheFrameItSuspendedIn) {
    // Started inside the routine phase of frame 1, by another routine: its
    // next step comes in frame 2, not later in the same pass.
    frames(1);
    struct Starter {
        static Routine outer(Runner* r) {
            co_await nextFrame();
            r->startRoutine(threeSteps(r));
        }
    };
    runner->startRoutine(Starter::outer(runner));
    frames(3);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
}

TEST_F(Routines, SecondsResumeInTheFirstFrameAtLeastThatLate) {
    struct Timed {
        static Routine run(Runner* r) {
            co_await seconds(0.5);
            r->step("half");
            co_await seconds(1.5);
            r->step("two");
            co_await seconds(0);
            r->step("zero");
        }
    };
    runner->startRoutine(Timed::run(runner));  // at time 0, before frame 0
    frames(200);
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"half@29", "two@119", "zero@120"}));
}

TEST_F(Routines, KeepsRunningWhileItsComponentIsDisabled) {
    runner->startRoutine(threeSteps(runner));
    runner->setEnabled(false);
    frames(3);
    EXPECT_EQ(runner->steps.size(), 3u);
}

TEST_F(Routines, EndForGoodWhenTheObjectOrAnAncestorIsDeactivated) {
    for (bool viaParent : {false, true}) {
        SCOPED_TRACE(viaParent ? "ancestor" : "object");
        Scene s;
        GameObject* parent = s.createObject("p");
        GameObject* child = s.createObject("c", parent);
        auto* r = child->addComponent<Runner>();
        r->startRoutine(threeSteps(r));
        (viaParent ? parent : child)->setActive(false);
        (viaParent ? parent : child)->setActive(true);
        for (int i = 0; i < 4; ++i) s.frame(kDt);
        ASSERT_EQ(r->steps.size(), 1u);
        EXPECT_EQ(s.runningRoutines(), 0u);
    }
}

TEST_F(Routines, EndWhenTheObjectIsDestroyed) {
    runner->startRoutine(threeSteps(runner));
    scene.destroy(object);
    frames(3);
    EXPECT_EQ(scene.runningRoutines(), 0u);
}

// A routine that deactivates its own object must end safely: its frame is
// freed after the step returns, never while it runs (ASan checks this).
Routine deactivateSelf(Runner* r, bool atFirstStep) {
    r->step("before");
    if (!atFirstStep) co_await nextFrame();
    r->gameObject().setActive(false);
    r->step("after");  // the rest of this step still runs
    co_await nextFrame();
    r->step("never");
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
    for (bool atFirstStep : {true, false}) {
        SCOPED_TRACE(atFirstStep ? "in its first step" : "in a later step");
        Scene s;
        GameObject* o = s.createObject("o");
        auto* r = o->addComponent<Runner>();
        r->startRoutine(deactivateSelf(r, atFirstStep));
        for (int i = 0; i < 3; ++i) s.frame(kDt);
        o->setActive(true);
        for (int i = 0; i < 3; ++i) s.frame(kDt);
        ASSERT_EQ(r->steps.size(), 2u);
        EXPECT_EQ(r->steps[1].substr(0, 5), "after");
        EXPECT_EQ(s.runningRoutines(), 0u);
    }
}

// Started from a fixed step: same rules (first step at once, next one in a later frame).
class FixedStarter : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<FixedStarter>("FixedStarter");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    Runner* runner = nullptr;
    bool done = false;
    void fixedUpdate() override {
        if (done) return;
        done = true;
        runner->startRoutine(threeSteps(runner));
    }
};

TEST_F(Routines, StartedFromAFixedStepFollowsTheSameRules) {
    auto* starter = object->addComponent<FixedStarter>();
    starter->runner = runner;
    frames(4);  // frame 0 has no fixed step; frame 1 has one
    EXPECT_EQ(runner->steps, (std::vector<std::string>{"a@1", "b@2", "c@3"}));
}

TEST_F(Routines, NotStartedOnAnInactiveObject) {
    object->setActive(false);
    runner->startRoutine(threeSteps(runner));
    EXPECT_TRUE(runner->steps.empty());
}

}  // namespace
