// The tween service inside a real scene: timing frame by frame, axis
// subsets, replacement, stopping, completions by name and their re-entrancy.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"
#include "support/test_world.h"

using namespace tumble;

namespace {

// Runs startTween and stopAllTweens on a Scene whose services point at a real Tweener and at a
// sink that keeps the log lines, stepping time by hand in sixtieths of a second. A request changes
// nothing until the next scene.frame, which steps the running tweens and calls a finished one's
// completion by operation name. Finisher supplies those operations and records the frame index of
// the call. Indices start at 0, so a tween that needs n frames completes at index n - 1. The
// easing curves are also checked alone, as plain functions of time.
constexpr float kFrame = 1 / 60.0f;

// Collects the log lines of the trace.
class LogLines : public TraceSink {
public:
    // The frame number leads the stored text, so a test checks when a message came as well as its
    // words: a line starting with "5" was logged in the sixth frame. Events of other kinds are
    // dropped.
    void event(std::int64_t frame, std::string_view kind, std::string_view text) override {
        if (kind == "log") lines.push_back(std::to_string(frame) + " " + std::string(text));
    }
    std::vector<std::string> lines;
};

// A completion target: counts "Done" calls and runs a hook on "Then".
class Finisher : public Component {
public:
    // A completion finds its operation by the string given here, not by the C++ method name, so
    // the names must match those in the tween requests. The static is built at the first call and
    // shared by all Finishers.
    static const TypeInfo& typeInfo() {
        static const TypeInfo info =
            TypeInfo::describe<Finisher>("Finisher").op("Done", &Finisher::Done).op("Then", &Finisher::Then);
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }

    // Stores the index of the frame in progress, not the number of frames run.
    void Done() { doneAt.push_back(scene().frameIndex()); }
    // The hook runs inside the tween phase, so whatever it starts, stops or destroys meets a
    // service that is still stepping. An unset hook is skipped, since calling an empty
    // std::function throws.
    void Then() {
        if (then) then();
    }

    std::vector<std::int64_t> doneAt;
    std::function<void()> then;
};

// Each test gets its own scene, service and log, so frame indices start again at 0 and no tween
// leaks from one test into another.
class Tweens : public ::testing::Test {
protected:
    // The scene holds pointers to the log and the tweener, so both are declared before it: members
    // are destroyed in reverse order, and the scene must go first.
    LogLines log;
    Tweener tweener;
    Scene scene{Services{.trace = &log, .tweens = &tweener}};

    GameObject* object(const std::string& name, Vec3 position = {}) {
        GameObject* o = scene.createObject(name);
        o->setPosition(position);
        return o;
    }
    // Steps of one fixed length turn a duration into a frame count: 0.5 s is 30 frames, 0.2 s is
    // 12 and 0.1 s is 6.
    void frames(int n) {
        for (int i = 0; i < n; ++i) scene.frame(kFrame);
    }
};

using testsupport::expectNear;
// Transforms and tweens land within this of the exact value.
constexpr float kTight = 1e-4f;

// Angle between two rotations in degrees, whatever Euler form they read back in.
float degreesBetween(Quat a, Quat b) {
    // A quaternion and its negation are the same rotation, so the sign of the dot product is
    // dropped.
    float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    // The dot product is the cosine of half the angle: for a quarter turn it is 0.7071, whose arc
    // cosine is 45 degrees, doubled to 90. Rounding can push it just over 1, where acos gives NaN,
    // hence the cap. Near 1 the result is coarse: one float step below 1 already reads as about
    // 0.04 degrees.
    return 2 * std::acos(std::fmin(1.0f, dot)) * 180 / 3.14159265f;
}

TEST_F(Tweens, HalfSecondLinearMoveAtSixtyFramesLandsOnTheThirtiethFrame) {
    GameObject* o = object("o");
    auto* f = o->addComponent<Finisher>();
    // With no completionTarget given, the operation is looked up on the tweened object itself.
    startTween(scene, {.target = o, .to = {.x = 3.0f}, .duration = 0.5f, .completion = "Done"});
    for (int frame = 1; frame <= 29; ++frame) {
        scene.frame(kFrame);
        SCOPED_TRACE(frame);
        // Each frame adds 3 / 30 = 0.1, and the first frame after the start already counts as a
        // step.
        EXPECT_NEAR(o->position().x, 3.0f * frame / 30, 1e-4);
        EXPECT_EQ(tweener.running(), 1u);
        EXPECT_TRUE(f->doneAt.empty());
    }
    scene.frame(kFrame);
    EXPECT_EQ(o->position().x, 3.0f);  // exactly, not nearly
    // The thirtieth frame has index 29, and the completion comes in the frame of the landing, not
    // one later.
    EXPECT_EQ(f->doneAt, (std::vector<std::int64_t>{29}));
    EXPECT_EQ(tweener.running(), 0u);
    // Extra frames show that a finished tween neither writes again nor completes twice.
    frames(5);
    EXPECT_EQ(o->position().x, 3.0f);
    EXPECT_EQ(f->doneAt.size(), 1u);
}

TEST_F(Tweens, ZeroDurationLandsAtTheFirstAdvance) {
    GameObject* o = object("o", {1, 1, 1});
    auto* f = o->addComponent<Finisher>();
    // A zero duration must not divide by zero or land inside startTween. It waits for the tween
    // phase like any other, so the caller sees the old scale until then.
    startTween(scene, {.target = o, .kind = TweenKind::Scale, .to = {.y = 4.0f}, .duration = 0, .completion = "Done"});
    EXPECT_EQ(o->localScale(), (Vec3{1, 1, 1}));  // nothing happens before the tween phase
    scene.frame(kFrame);
    EXPECT_EQ(o->localScale(), (Vec3{1, 4, 1}));
    EXPECT_EQ(f->doneAt, (std::vector<std::int64_t>{0}));
}

// Every object starts at position (1, 2, 3) with scale 1, so the move rows count from the position
// and the scale rows from 1: moving x to 5 passes 3, scaling z to 3 passes 2. A target of 0 is a
// real target, unlike an axis left out, and a request with no axes leaves the object as it was.
TEST_F(Tweens, AxesLeftOutKeepTheirValues) {
    struct Case {
        const char* name;
        TweenKind kind;
        TweenAxes to;
        Vec3 halfway, end;
    } cases[] = {
        {"move x", TweenKind::Move, {.x = 5.0f}, {3, 2, 3}, {5, 2, 3}},
        {"move y z", TweenKind::Move, {.y = 0.0f, .z = -1.0f}, {1, 1, 1}, {1, 0, -1}},
        {"move none", TweenKind::Move, {}, {1, 2, 3}, {1, 2, 3}},
        {"scale x", TweenKind::Scale, {.x = 0.0f}, {0.5f, 1, 1}, {0, 1, 1}},
        {"scale x z", TweenKind::Scale, {.x = 2.0f, .z = 3.0f}, {1.5f, 1, 2}, {2, 1, 3}},
    };
    // Each case uses a new object in the same scene, and its tween has ended before the next
    // begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = object(c.name, {1, 2, 3});
        startTween(scene, {.target = o, .kind = c.kind, .to = c.to, .duration = 0.5f});
        frames(15);
        Vec3 value = c.kind == TweenKind::Move ? o->position() : o->localScale();
        expectNear(value, c.halfway, kTight);
        frames(15);
        value = c.kind == TweenKind::Move ? o->position() : o->localScale();
        // Exact equality holds for the untouched axes too, so writing them back with a rounding
        // error would fail here.
        EXPECT_EQ(value, c.end);
    }
}

// The child starts at world x 11. Reaching world 0 under a parent at 10 takes a local x of -10; a
// tween that wrote local values would leave it at world 10.
TEST_F(Tweens, MoveIsInWorldSpaceUnderAMovedParent) {
    GameObject* parent = object("parent", {10, 0, 0});
    GameObject* child = scene.createObject("child", parent);
    child->setLocalPosition({1, 0, 0});
    startTween(scene, {.target = child, .to = {.x = 0.0f}, .duration = 0.2f});
    frames(12);
    EXPECT_EQ(child->position().x, 0.0f);
    EXPECT_EQ(child->localPosition().x, -10.0f);
}

TEST_F(Tweens, AnUntouchedAxisFollowsOtherChangesDuringTheTween) {
    // The tween writes only its own axes, so a y change made by game code
    // while an x move runs stays.
    GameObject* o = object("o");
    startTween(scene, {.target = o, .to = {.x = 1.0f}, .duration = 0.5f});
    frames(10);
    // Written between two frames, a third of the way along. The x passed in is the current one, so
    // only y really changes.
    o->setPosition({o->position().x, 7, 0});
    frames(20);
    EXPECT_EQ(o->position(), (Vec3{1, 7, 0}));
}

// Replacement goes by object and kind together, so a move does not end a scale on the same object
// and both count as running.
TEST_F(Tweens, MoveAndScaleOnOneObjectRunTogether) {
    GameObject* o = object("o", {0, 1, 0});
    startTween(scene, {.target = o, .kind = TweenKind::Scale, .to = {.x = 0.0f}, .duration = 0.5f});
    startTween(scene, {.target = o, .to = {.x = 2.0f, .y = 0.0f, .z = 4.0f}, .duration = 0.5f});
    EXPECT_EQ(tweener.running(), 2u);
    frames(15);
    expectNear(o->localScale(), {0.5f, 1, 1}, kTight);
    expectNear(o->position(), {1, 0.5f, 2}, kTight);
    frames(15);
    EXPECT_EQ(o->localScale(), (Vec3{0, 1, 1}));
    EXPECT_EQ(o->position(), (Vec3{2, 0, 4}));
}

TEST_F(Tweens, ANewTweenOfTheSameKindReplacesTheRunningOne) {
    GameObject* o = object("o");
    auto* f = o->addComponent<Finisher>();
    startTween(scene, {.target = o, .to = {.x = 10.0f}, .duration = 1.0f, .completion = "Done"});
    frames(30);  // halfway: x = 5
    startTween(scene, {.target = o, .to = {.z = 2.0f}, .duration = 0.5f});
    EXPECT_EQ(tweener.running(), 1u);
    // Sixty frames go past the point where the first tween would have ended, so a completion left
    // pending would show up in doneAt.
    frames(60);
    // The first stopped where it was, without its completion; the second ran from there.
    expectNear(o->position(), {5, 0, 2}, kTight);
    EXPECT_EQ(o->position().z, 2.0f);
    EXPECT_TRUE(f->doneAt.empty());
}

// The same kind of tween on two objects must stay two tweens; replacing by kind alone would leave
// a at 0.
TEST_F(Tweens, TweensOfOtherObjectsAreNotReplaced) {
    GameObject* a = object("a");
    GameObject* b = object("b");
    startTween(scene, {.target = a, .to = {.x = 1.0f}, .duration = 0.5f});
    startTween(scene, {.target = b, .to = {.x = 1.0f}, .duration = 0.5f});
    EXPECT_EQ(tweener.running(), 2u);
    frames(30);
    EXPECT_EQ(a->position().x, 1.0f);
    EXPECT_EQ(b->position().x, 1.0f);
}

TEST_F(Tweens, StopAllMidwayLeavesObjectsWhereTheyAreWithoutCompletions) {
    GameObject* a = object("a");
    GameObject* b = object("b", {0, 1, 0});
    auto* f = a->addComponent<Finisher>();
    startTween(scene, {.target = a, .to = {.x = 3.0f}, .duration = 0.5f, .completion = "Done"});
    // This completion goes to a, since b has no Finisher. Either tween finishing would therefore
    // show in the same doneAt.
    startTween(scene, {.target = b, .kind = TweenKind::Scale, .to = {.y = 3.0f}, .duration = 0.5f,
                       .completionTarget = a, .completion = "Done"});
    frames(10);
    // Ten of thirty frames have run, so a has moved a third of the way, to x = 1. Both values are
    // read before the stop and must still hold after it, with no jump to the end and none back to
    // the start.
    Vec3 position = a->position(), scale = b->localScale();
    stopAllTweens(scene);
    EXPECT_EQ(tweener.running(), 0u);
    frames(40);
    EXPECT_EQ(a->position(), position);
    EXPECT_EQ(b->localScale(), scale);
    expectNear(position, {1, 0, 0}, kTight);
    EXPECT_TRUE(f->doneAt.empty());
}

TEST_F(Tweens, CompletionCallsTheOperationByNameOnTheGivenObject) {
    GameObject* mover = object("mover");
    GameObject* listener = object("listener");
    auto* onMover = mover->addComponent<Finisher>();
    auto* onListener = listener->addComponent<Finisher>();
    auto* second = listener->addComponent<Finisher>();
    startTween(scene, {.target = mover, .to = {.y = 1.0f}, .duration = 0.1f, .completionTarget = listener,
                       .completion = "Done"});
    frames(6);
    // A given completionTarget replaces the tweened object as receiver rather than adding to it.
    EXPECT_TRUE(onMover->doneAt.empty());
    // Every component of the target object that has the operation is called.
    EXPECT_EQ(onListener->doneAt, (std::vector<std::int64_t>{5}));
    EXPECT_EQ(second->doneAt, (std::vector<std::int64_t>{5}));
}

TEST_F(Tweens, CompletionProblemsAreLoggedNotFatal) {
    GameObject* o = object("o");
    GameObject* gone = object("gone");
    gone->addComponent<Finisher>();
    startTween(scene, {.target = o, .to = {.x = 1.0f}, .duration = 0.1f, .completion = "NoSuchOp"});
    startTween(scene, {.target = o, .kind = TweenKind::Scale, .to = {.x = 2.0f}, .duration = 0.1f,
                       .completionTarget = gone, .completion = "Done"});
    // One frame runs first, so both tweens are under way when the completion target is destroyed.
    frames(1);
    scene.destroy(gone);  // freed at the end of this frame: its completion is dropped
    frames(10);
    EXPECT_EQ(o->position().x, 1.0f);
    // Losing the completion target does not stop the tween: o still reaches its full scale. The
    // log holds one line, for the operation that was not found; the completion for the destroyed
    // object is dropped silently.
    EXPECT_EQ(o->localScale().x, 2.0f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"5 tween completion: no operation 'NoSuchOp' on 'o'"}));
}

TEST_F(Tweens, DestroyingTheTweenedObjectEndsItsTweens) {
    GameObject* o = object("o");
    GameObject* watcher = object("watcher");
    auto* f = watcher->addComponent<Finisher>();
    startTween(scene, {.target = o, .to = {.x = 1.0f}, .duration = 0.1f, .completionTarget = watcher,
                       .completion = "Done"});
    frames(2);
    scene.destroy(o);
    // The tween is gone as soon as destroy is called, before another frame runs. The watcher
    // outlives it and still gets no call, because the move never finished.
    EXPECT_EQ(tweener.running(), 0u);
    frames(10);
    EXPECT_TRUE(f->doneAt.empty());
}

// The bad name is reported once, when the tween starts in frame 0, and not again at each step.
// Passing 0.5 at half time shows that the curve used is linear.
TEST_F(Tweens, UnknownEasingFallsBackToLinearWithOneLogLine) {
    GameObject* o = object("o");
    startTween(scene, {.target = o, .to = {.x = 1.0f}, .duration = 0.5f, .ease = "wobbly"});
    frames(15);
    EXPECT_NEAR(o->position().x, 0.5f, 1e-4);
    frames(15);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0 tween: unknown easing curve 'wobbly', using linear"}));
}

TEST(Easing, CurvesStartAtZeroEndAtOneAndBendTheirWay) {
    struct Case {
        const char* name;
        float atQuarter;  // value at t = 0.25
    } cases[] = {
        {"linear", 0.25f},         {"inQuad", 0.0625f},       {"outQuad", 0.4375f},
        {"inOutQuad", 0.125f},     {"inCubic", 0.015625f},    {"outCubic", 0.578125f},
        {"inOutCubic", 0.0625f},   {"inSine", 0.0761205f},    {"outSine", 0.3826834f},
        {"inOutSine", 0.1464466f}, {"inOutQuart", 0.03125f},  {"outQuint", 0.7626953f},
        {"InOutSine", 0.1464466f},  // names ignore letter case
    };
    // The quarter point tells the shapes apart where the ends can't: at 0.25 inQuad gives 0.25
    // squared, 0.0625, outQuad gives 1 - 0.75 squared, 0.4375, and inOutQuad gives 2 * 0.0625,
    // 0.125.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EaseFunction ease = findEase(c.name);
        ASSERT_NE(ease, nullptr);
        EXPECT_NEAR(ease(0), 0, 1e-6);
        EXPECT_NEAR(ease(1), 1, 1e-6);
        EXPECT_NEAR(ease(0.25f), c.atQuarter, 1e-5);
    }
    for (const char* name : {"inOutExpo", "inOutCirc", "outExpo", "inExpo", "inCirc", "outCirc", "inQuart", "inQuint"}) {
        SCOPED_TRACE(name);
        EaseFunction ease = findEase(name);
        ASSERT_NE(ease, nullptr);
        // The wider tolerance at 0 makes room for exponential curves, which in their usual form
        // start at 2 to the power -10, about 0.001, rather than at 0.
        EXPECT_NEAR(ease(0), 0, 1e-3);
        EXPECT_NEAR(ease(1), 1, 1e-6);
    }
    // An unknown name gives null, so a caller must check before calling the result.
    EXPECT_EQ(findEase("bounce"), nullptr);
}

// The difference on each axis is brought to the shorter side before it is spread over time: 350 to
// 10 is +20 and passes 0, while 0 to 270 is -90 and passes 315. Plain interpolation from 350 to 10
// would pass 180 instead.
TEST_F(Tweens, RotationTakesEachAxisTheShortWay) {
    struct Case {
        const char* name;
        Vec3 from;
        TweenAxes to;
        Vec3 halfway, end;
    } cases[] = {
        {"y 350 to 10 passes 0", {0, 350, 0}, {.y = 10.0f}, {0, 0, 0}, {0, 10, 0}},
        {"y 10 to 350 passes 0", {0, 10, 0}, {.y = 350.0f}, {0, 0, 0}, {0, 350, 0}},
        {"z 0 to 270 goes -90", {0, 0, 0}, {.z = 270.0f}, {0, 0, 315}, {0, 0, 270}},
        {"x 0 to 90", {0, 0, 0}, {.x = 90.0f}, {45, 0, 0}, {90, 0, 0}},
        {"x 0 to -90 (same as 270)", {0, 0, 0}, {.x = -90.0f}, {-45, 0, 0}, {-90, 0, 0}},
        {"all three", {0, 0, 0}, {.x = 0.0f, .y = 0.0f, .z = -90.0f}, {0, 0, -45}, {0, 0, -90}},
        {"y only keeps z", {0, 0, 30}, {.y = 90.0f}, {0, 45, 30}, {0, 90, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = object(c.name);
        o->setEulerAngles(c.from);
        startTween(scene, {.target = o, .kind = TweenKind::Rotate, .to = c.to, .duration = 0.5f});
        frames(15);
        // Compared as rotations, since one orientation has several Euler forms, such as -45 and
        // 315.
        EXPECT_LT(degreesBetween(o->rotation(), Quat::euler(c.halfway)), 0.01f);
        frames(15);
        EXPECT_LT(degreesBetween(o->rotation(), Quat::euler(c.end)), 1e-3f);
        EXPECT_EQ(tweener.running(), 0u);
    }
}

TEST_F(Tweens, APivotTurnCarriesItsChild) {
    // The classic roll: the block hangs under a pivot at its bottom edge.
    GameObject* pivot = object("pivot", {0.5f, 0, 0});
    // Seen from the pivot the block's centre is at (-0.5, 1). A turn of -90 about z takes (x, y)
    // to (y, -x), here (1, 0.5), which puts the centre at (1.5, 0.5) in the world.
    GameObject* block = object("block", {0, 1, 0});
    block->setParent(pivot);
    startTween(scene, {.target = pivot, .kind = TweenKind::Rotate, .to = {.x = 0.0f, .y = 0.0f, .z = -90.0f},
                       .duration = 0.5f});
    frames(30);
    expectNear(block->position(), {1.5f, 0.5f, 0}, kTight);
}

TEST_F(Tweens, CompletionMayStartTheNextTweenWhichBeginsNextFrame) {
    GameObject* o = object("o");
    auto* f = o->addComponent<Finisher>();
    // The hook calls Done itself to record the first landing, at 29. The return move takes steps
    // 30 to 59 and names Done directly.
    f->then = [&] {
        f->Done();
        startTween(scene, {.target = o, .to = {.x = 0.0f}, .duration = 0.5f, .completion = "Done"});
    };
    startTween(scene, {.target = o, .to = {.x = 1.0f}, .duration = 0.5f, .completion = "Then"});
    frames(30);
    EXPECT_EQ(o->position().x, 1.0f);  // the return trip has not stepped yet
    EXPECT_EQ(tweener.running(), 1u);
    frames(15);
    EXPECT_NEAR(o->position().x, 0.5f, 1e-4);
    frames(15);
    EXPECT_EQ(o->position().x, 0.0f);
    EXPECT_EQ(f->doneAt, (std::vector<std::int64_t>{29, 59}));
}

TEST_F(Tweens, ZeroDurationChainsTakeOneFramePerLink) {
    // A completion starting a zero-length tween that completes into another
    // must not spin inside one tween phase.
    GameObject* o = object("o");
    auto* f = o->addComponent<Finisher>();
    int links = 0;
    // Each landing starts the next link: frame 0 lands on 0 and asks for 1, frame 1 lands on 1,
    // frame 2 lands on 2 and asks for 3. After three frames that last request is still waiting, so
    // x is 2 with one tween running.
    f->then = [&] {
        ++links;
        startTween(scene, {.target = o, .to = {.x = float(links)}, .duration = 0, .completion = "Then"});
    };
    startTween(scene, {.target = o, .to = {.x = 0.0f}, .duration = 0, .completion = "Then"});
    frames(3);
    EXPECT_EQ(links, 3);
    EXPECT_EQ(o->position().x, 2.0f);
    EXPECT_EQ(tweener.running(), 1u);
}

TEST_F(Tweens, StopAllFromACompletionStopsTheRestButNotWhatItStartsAfter) {
    GameObject* a = object("a");
    GameObject* b = object("b");
    GameObject* c = object("c");
    auto* f = a->addComponent<Finisher>();
    // The order inside the hook matters: the stop ends what is running at that moment, and the
    // move on c, started after it, survives.
    f->then = [&] {
        stopAllTweens(scene);
        startTween(scene, {.target = c, .to = {.y = 1.0f}, .duration = 0.1f});
    };
    startTween(scene, {.target = a, .to = {.x = 1.0f}, .duration = 0.1f, .completion = "Then"});
    // b finishes in the same phase as a, but after it in order: a's stop ends it short.
    startTween(scene, {.target = b, .to = {.x = 1.0f}, .duration = 0.1f});
    frames(6);
    EXPECT_EQ(a->position().x, 1.0f);
    // b has made five of its six steps when a's completion stops it, so it stays at about 5/6.
    EXPECT_LT(b->position().x, 1.0f);
    EXPECT_EQ(tweener.running(), 1u);
    frames(6);
    EXPECT_EQ(c->position().y, 1.0f);
    EXPECT_LT(b->position().x, 1.0f);
}

TEST_F(Tweens, CompletionReplacingItsOwnKindDuringThePhase) {
    // a's completion restarts a move on b, whose own move is still to be
    // stepped in this phase: the old one must not run after being replaced.
    GameObject* a = object("a");
    GameObject* b = object("b");
    auto* f = a->addComponent<Finisher>();
    f->then = [&] { startTween(scene, {.target = b, .to = {.z = 5.0f}, .duration = 0.5f}); };
    // Lasting exactly one frame, a's move completes in the first tween phase, before b's has taken
    // a step.
    startTween(scene, {.target = a, .to = {.x = 1.0f}, .duration = kFrame, .completion = "Then"});
    startTween(scene, {.target = b, .to = {.x = 9.0f}, .duration = 1.0f});
    frames(1);
    // Exactly 0: neither the replaced move nor the new one has written to b in this phase.
    EXPECT_EQ(b->position().x, 0.0f);
    frames(30);
    EXPECT_EQ(b->position(), (Vec3{0, 0, 5}));
}

TEST_F(Tweens, FreeingATweenedObjectDuringItsCompletionIsSafe) {
    // A completion that destroys objects, the tweened one included.
    GameObject* a = object("a");
    GameObject* b = object("b");
    auto* f = a->addComponent<Finisher>();
    // b's tween is due later in the same phase, and a's own completion is still running when a is
    // destroyed, so the service must not touch either object after the hook returns.
    f->then = [&] {
        scene.destroy(b);
        scene.destroy(a);
    };
    startTween(scene, {.target = a, .to = {.x = 1.0f}, .duration = 0.1f, .completion = "Then"});
    startTween(scene, {.target = b, .to = {.x = 1.0f}, .duration = 0.1f});
    frames(10);
    EXPECT_EQ(scene.roots().size(), 0u);
    EXPECT_EQ(tweener.running(), 0u);
}

TEST(TweensWithoutService, StartingLogsAndDropsTheRequest) {
    LogLines log;
    Scene scene{Services{.trace = &log}};
    GameObject* o = scene.createObject("o");
    // A zero duration would land in the very next frame, so x staying at 0 shows the request was
    // dropped, not just delayed.
    startTween(scene, {.target = o, .to = {.x = 1.0f}, .duration = 0});
    // Without a service this does nothing and logs nothing, which is why the expected log holds a
    // single line.
    stopAllTweens(scene);
    scene.frame(kFrame);
    EXPECT_EQ(o->position().x, 0.0f);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"0 tween dropped: this scene has no tween service"}));
}

}  // namespace
