// Trigger contacts: which pairs form, the Enter/Stay/Exit sequence, who
// receives them, and what switching colliders off does.

#include <gtest/gtest.h>

#include <functional>

#include "physics_scene.h"

using namespace tumble;
using physics_test::Contacts;
using Lines = std::vector<std::string>;

namespace {

class Triggers : public ::testing::Test {
protected:
    // A static unit trigger "Sensor" at the origin and a kinematic unit block
    // "Block" far away, each with a Contacts component.
    void SetUp() override {
        sensor = w.object("Sensor");
        sensorBox = w.box(sensor, {1, 1, 1}, true);
        w.contacts(sensor, journal);
        block = w.object("Block", {-5, 0, 0});
        w.body(block);
        blockBox = w.box(block);
        w.contacts(block, journal);
    }
    Lines stepAt(Vec3 position) {
        block->setPosition(position);
        return step();
    }
    Lines step() {
        journal.clear();
        w.step();
        return journal;
    }

    physics_test::World w;
    Lines journal;
    GameObject* sensor = nullptr;
    GameObject* block = nullptr;
    BoxCollider* sensorBox = nullptr;
    BoxCollider* blockBox = nullptr;
};

const Lines kEnter = {"Sensor: enter Block", "Block: enter Sensor"};
const Lines kStay = {"Sensor: stay Block", "Block: stay Sensor"};
const Lines kExit = {"Sensor: exit Block", "Block: exit Sensor"};

TEST_F(Triggers, KinematicBoxMovedThroughTriggerEntersStaysAndExits) {
    struct Step {
        float x;
        Lines expected;
    } steps[] = {
        {-2.0f, {}},       {-1.2f, {}},   {-1.0f, kEnter},  // faces touch: overlapping
        {-0.5f, kStay},    {0.0f, kStay}, {0.5f, kStay},   {1.0f, kStay},
        {1.0005f, kStay},  // within the touch slack
        {1.01f, kExit},    {3.0f, {}},
        {0.0f, kEnter},  // a jump straight in enters again
        {9.0f, kExit},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("x = " + std::to_string(s.x));
        EXPECT_EQ(stepAt({s.x, 0, 0}), s.expected);
    }
}

TEST_F(Triggers, EachFixedStepOfAContactGivesOneStay) {
    EXPECT_EQ(stepAt({0, 0, 0}), kEnter);
    journal.clear();
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        w.scene->frame(1 / 60.f);
        steps += w.scene->stats().fixedSteps;
    }
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Sensor: stay Block"), steps);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Block: stay Sensor"), steps);
    EXPECT_EQ(journal.size(), 2u * steps);
}

TEST_F(Triggers, DisabledComponentsStillReceiveContactsButOtherObjectsDoNot) {
    sensor->getComponent<Contacts>()->setEnabled(false);
    GameObject* child = w.object("SensorChild", {}, sensor);
    w.contacts(child, journal);  // on a child without a collider: not its contact
    EXPECT_EQ(stepAt({0, 0, 0}), kEnter);
    EXPECT_EQ(step(), kStay);
    EXPECT_EQ(stepAt({5, 0, 0}), kExit);
}

TEST_F(Triggers, SwitchedOffColliderDropsItsPairsWithoutExitAndEntersAgainWhenBack) {
    GameObject* holder = nullptr;
    struct Case {
        const char* what;
        std::function<void(bool on)> set;
    };
    auto rebuild = [&] {
        holder = w.object("Holder");
        block->setParent(holder);
    };
    rebuild();
    Case cases[] = {
        {"block collider disabled", [&](bool on) { blockBox->setEnabled(on); }},
        {"sensor collider disabled", [&](bool on) { sensorBox->setEnabled(on); }},
        {"block object deactivated", [&](bool on) { block->setActive(on); }},
        {"block's parent deactivated", [&](bool on) { holder->setActive(on); }},
        {"sensor object deactivated", [&](bool on) { sensor->setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stepAt({0, 0, 0}), kEnter);
        c.set(false);
        EXPECT_EQ(step(), Lines{});
        EXPECT_EQ(step(), Lines{});
        EXPECT_EQ(w.scene->contacts().pairs(), 0u);
        c.set(true);
        EXPECT_EQ(step(), kEnter);
        EXPECT_EQ(stepAt({5, 0, 0}), kExit);
    }
}

TEST_F(Triggers, DestroyedColliderEndsSilently) {
    EXPECT_EQ(stepAt({0, 0, 0}), kEnter);
    w.scene->destroy(block);
    EXPECT_EQ(step(), Lines{});  // destroyed this frame, freed at its end
    EXPECT_EQ(step(), Lines{});
    EXPECT_EQ(w.scene->contacts().pairs(), 0u);
    GameObject* again = w.object("Block");
    w.body(again);
    w.box(again);
    w.contacts(again, journal);
    EXPECT_EQ(step(), kEnter);
}

TEST_F(Triggers, ChildColliderBelongsToTheNearestAncestorsBody) {
    // The parent carries the body, the child the shape: the child's object
    // receives the contacts, not the parent's.
    GameObject* mover = w.object("Mover", {-5, 0, 0});
    w.body(mover);
    w.contacts(mover, journal);
    GameObject* shape = w.object("Shape", {-5, 0, 0}, mover);
    w.box(shape);
    w.contacts(shape, journal);
    mover->setPosition({0, 0, 0});
    EXPECT_EQ(step(), (Lines{"Sensor: enter Shape", "Shape: enter Sensor"}));
    mover->setPosition({0, 0, 3});
    EXPECT_EQ(step(), (Lines{"Sensor: exit Shape", "Shape: exit Sensor"}));

    // Without a body anywhere up the chain the child is static: no pair.
    GameObject* loose = w.object("Loose");
    GameObject* looseShape = w.object("LooseShape", {}, loose);
    w.box(looseShape);
    EXPECT_EQ(step(), Lines{});
}

TEST_F(Triggers, CollidersOfOneBodyNeverPairButNestedBodiesDo) {
    GameObject* rig = w.object("Rig", {0, 5, 0});
    w.body(rig);
    w.box(rig);
    w.contacts(rig, journal);
    GameObject* feeler = w.object("Feeler", {0, 5, 0}, rig);
    w.box(feeler, {1, 1, 1}, true);  // a trigger on the same body, overlapping it
    w.contacts(feeler, journal);
    EXPECT_EQ(step(), Lines{});

    // A body on the child makes it the nearest: now they are two bodies.
    w.body(feeler);
    EXPECT_EQ(step(), (Lines{"Rig: enter Feeler", "Feeler: enter Rig"}));
}

TEST_F(Triggers, PairNeedsATriggerAndABody) {
    enum Kind { StaticSolid, StaticTrigger, KinematicSolid, KinematicTrigger, DynamicSolid };
    const char* names[] = {"static solid", "static trigger", "kinematic solid", "kinematic trigger",
                           "dynamic solid"};
    struct Case {
        Kind a, b;
        bool pairs;
    } cases[] = {
        {StaticSolid, StaticTrigger, false},     {StaticTrigger, StaticTrigger, false},
        {StaticSolid, KinematicSolid, false},    {KinematicSolid, KinematicSolid, false},
        {StaticTrigger, KinematicSolid, true},   {StaticSolid, KinematicTrigger, true},
        {KinematicTrigger, KinematicSolid, true}, {KinematicTrigger, KinematicTrigger, true},
        {StaticTrigger, DynamicSolid, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(names[c.a]) + " with " + names[c.b]);
        physics_test::World fresh;
        Lines seen;
        auto make = [&](Kind k, const char* name) {
            GameObject* o = fresh.object(name, {0, 10, 0});
            if (k == KinematicSolid || k == KinematicTrigger) fresh.body(o, true);
            if (k == DynamicSolid) fresh.body(o, false);
            fresh.box(o, {1, 1, 1}, k == StaticTrigger || k == KinematicTrigger);
            fresh.contacts(o, seen);
        };
        make(c.a, "A");
        make(c.b, "B");
        fresh.step();
        EXPECT_EQ(seen, c.pairs ? (Lines{"A: enter B", "B: enter A"}) : Lines{});
    }
}

TEST_F(Triggers, FacesThatOnlyTouchOverlap) {
    // Touching (or closer than BulletPhysics::kTouchSlack) counts as
    // overlapping; a board's trigger volumes are inset well beyond that.
    struct Case {
        const char* what;
        std::function<void()> place;
        bool overlaps;
    } cases[] = {
        {"faces touch", [&] { block->setPosition({1, 0, 0}); }, true},
        {"faces 0.0004 apart", [&] { block->setPosition({1.0004f, 0, 0}); }, true},
        {"faces 0.002 apart", [&] { block->setPosition({1.002f, 0, 0}); }, false},
        {"inset by 0.05", [&] { block->setPosition({1.05f, 0, 0}); }, false},
        {"faces overlap by 0.01", [&] { block->setPosition({0.99f, 0, 0}); }, true},
        {"edges touch", [&] { block->setPosition({1, 0, 1}); }, true},
        {"corners touch", [&] { block->setPosition({1, 1, 1}); }, true},
        {"top face touches the bottom face", [&] { block->setPosition({0.3f, -1, 0.2f}); }, true},
        {"rolled onto the touching cell",
         [&] {
             block->setPosition({2, 0, 0});
             block->rotateAround({1.5f, -0.5f, 0}, {0, 0, 1}, 90);  // rolls left onto x = 1
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        block->setPosition({-5, 0, 0});
        block->setRotation({});
        step();
        c.place();
        EXPECT_EQ(step(), c.overlaps ? kEnter : Lines{});
    }
}

TEST_F(Triggers, SpheresTouchAndOverlapLikeBoxes) {
    blockBox->setEnabled(false);
    w.sphere(block, 0.5f);
    EXPECT_EQ(stepAt({1, 0, 0}), kEnter);
    EXPECT_EQ(stepAt({1.01f, 0, 0}), kExit);
    // Near the box's corner the sphere's round side stays clear.
    EXPECT_EQ(stepAt({0.9f, 0.9f, 0}), Lines{});
    EXPECT_EQ(stepAt({0.8f, 0.8f, 0}), kEnter);
}

TEST_F(Triggers, ScaleAndOffsetPlaceTheShape) {
    blockBox->center = {0, 0, 2};  // local units: the scale applies to it too
    block->setLocalScale({1, 1, 0.5f});  // half a unit deep, centre 1 ahead
    EXPECT_EQ(stepAt({0, 0, -2.0f}), Lines{});
    EXPECT_EQ(stepAt({0, 0, -1.8f}), Lines{});  // reaches z = -0.55
    EXPECT_EQ(stepAt({0, 0, -1.7f}), kEnter);   // reaches z = -0.45
    block->setLocalScale({1, 1, 3});  // now 3 deep, centre 6 ahead
    EXPECT_EQ(stepAt({0, 0, -8.1f}), kExit);     // reaches z = -0.6
    EXPECT_EQ(stepAt({0, 0, -7.9f}), kEnter);    // reaches z = -0.4
}

TEST_F(Triggers, TwoTriggersOnOneSensorArriveInRegistrationOrder) {
    // "Another" sorts before "Block" by name but registers after it:
    // delivery follows registration.
    blockBox->isTrigger = true;
    GameObject* other = w.object("Another", {0, 0.2f, 0});
    w.body(other);
    w.box(other, {1, 1, 1}, true);
    w.contacts(other, journal);
    EXPECT_EQ(stepAt({0, -0.2f, 0}), (Lines{"Sensor: enter Block", "Block: enter Sensor", "Sensor: enter Another",
                                            "Another: enter Sensor", "Block: enter Another",
                                            "Another: enter Block"}));
    EXPECT_EQ(stepAt({5, 0, 0}), (Lines{"Sensor: exit Block", "Block: exit Sensor", "Sensor: stay Another",
                                        "Another: stay Sensor", "Block: exit Another", "Another: exit Block"}));
}

// Does something to a given object when its own object enters a contact.
class Reaction : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Reaction>("Reaction");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    std::function<void()> onEnter;
    void onTriggerEnter(Collider&) override {
        if (onEnter) onEnter();
    }
};

TEST_F(Triggers, HandlersMaySwitchThingsOffDuringDispatch) {
    // Two kill volumes overlap the block's landing cell; the first one's
    // handler acts before the second pair is delivered.
    GameObject* second = w.object("Second", {0, 0.5f, 0});
    w.box(second, {1, 1, 1}, true);
    w.contacts(second, journal);
    auto* reaction = sensor->addComponent<Reaction>();
    struct Case {
        const char* what;
        std::function<void()> act;
        std::function<void()> undo;
        Lines delivered;
    } cases[] = {
        {"deactivates the block", [&] { block->setActive(false); }, [&] { block->setActive(true); },
         {"Sensor: enter Block"}},
        {"disables the block's collider", [&] { blockBox->setEnabled(false); }, [&] { blockBox->setEnabled(true); },
         {"Sensor: enter Block"}},
        {"disables the other sensor", [&] { second->getComponent<BoxCollider>()->setEnabled(false); },
         [&] { second->getComponent<BoxCollider>()->setEnabled(true); }, kEnter},
        {"deactivates its own object", [&] { sensor->setActive(false); }, [&] { sensor->setActive(true); },
         {"Sensor: enter Block", "Block: enter Second", "Second: enter Block"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reaction->onEnter = c.act;
        EXPECT_EQ(stepAt({0, 0, 0}), c.delivered);
        reaction->onEnter = nullptr;
        c.undo();
        Lines back = step();  // what was switched off enters again; nothing exits
        EXPECT_EQ(std::count_if(back.begin(), back.end(), [](const std::string& l) { return l.find("exit") != l.npos; }),
                  0);
        stepAt({5, 0, 0});
    }

    // Destroying the block in the handler: nothing more is delivered to it.
    reaction->onEnter = [&] { w.scene->destroy(block); };
    EXPECT_EQ(stepAt({0, 0, 0}), Lines{"Sensor: enter Block"});
    reaction->onEnter = nullptr;
    EXPECT_EQ(step(), Lines{});
    EXPECT_EQ(w.scene->contacts().pairs(), 0u);
}

TEST(BoardScene, BlockRollingPastTheBoardMeetsKillVolumesOnly) {
    physics_test::World w;
    GameObject* block = physics_test::buildBoard(w);
    Lines seen;
    w.contacts(block, seen);
    for (int x = 0; x < 20; ++x) {  // standing on every tile of the first row
        block->setPosition({float(x), 1, 0});
        w.step();
    }
    EXPECT_EQ(seen, Lines{});
    block->setPosition({3, 1, -1});  // off the edge: the kill volume below the block
    w.step();
    EXPECT_EQ(seen, Lines{"Block: enter Kill"});
}

// Moves its object to `to` in every fixed step, as the block's input poll
// starts the next roll in the step after a roll has landed.
class StepMover : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<StepMover>("StepMover");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    Vec3 to;
    void fixedUpdate() override { gameObject().setPosition(to); }
};

// A pose set between two fixed steps (by a routine, or a button press) that
// the next step's hooks change again still meets the trigger it overlaps:
// its Enter comes before the hooks, its Exit after them, and a pair that
// lasts gets no Stay in the step it entered.
TEST(BetweenSteps, APoseThatLastsOnlyUntilTheNextHooksStillMeetsTheTrigger) {
    physics_test::World w;
    GameObject* sensor = w.object("Sensor", {0, 0, 0});
    w.box(sensor, {1, 1, 1}, true);
    Lines seen;
    w.contacts(sensor, seen);
    GameObject* block = w.object("Block", {5, 0, 0});
    w.box(block);
    w.body(block);
    auto* mover = block->addComponent<StepMover>();
    mover->to = {5, 0, 0};
    w.step();
    EXPECT_EQ(seen, Lines{});

    block->setPosition({0, 0, 0});  // set between steps; the hooks move it away again
    w.step();
    EXPECT_EQ(seen, (Lines{"Sensor: enter Block", "Sensor: exit Block"}));

    seen.clear();
    mover->setEnabled(false);
    block->setPosition({0, 0, 0});  // this time it stays
    w.step();
    EXPECT_EQ(seen, Lines{"Sensor: enter Block"});
    w.step();
    EXPECT_EQ(seen, (Lines{"Sensor: enter Block", "Sensor: stay Block"}));
}

}  // namespace
