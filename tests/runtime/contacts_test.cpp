// The contact rules of runtime/contacts.h without a physics engine: a
// scripted world answers which pairs overlap, and the scene's tracker turns
// the answers into Enter, Stay and Exit (tests/physics runs the same rules
// through Bullet).

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "fixture.h"

using namespace tumble;
using fixture::journal;
using fixture::Recorder;
using Lines = std::vector<std::string>;

namespace {

// Overlaps by script: the pairs named before the step's hooks (`before`)
// and after the step (`after`). Like any backend it reports live colliders only.
class ScriptedOverlaps : public PhysicsWorld {
public:
    std::set<std::pair<Collider*, Collider*>> before, after;

    void addCollider(Collider&) override {}
    void removeCollider(Collider&) override {}
    void addBody(RigidBody&) override {}
    void removeBody(RigidBody&) override {}
    void kinematicChanged(RigidBody&) override {}
    void colliderChanged(Collider&) override {}
    void objectMoved(GameObject&) override {}
    void step(float) override { stepped_ = true; }
    void overlaps(std::vector<ColliderPair>& out) override {
        out.clear();
        for (auto [a, b] : stepped_ ? after : before)
            if (a->live() && b->live()) out.push_back({a, b});
        stepped_ = false;
    }
    bool raycast(Vec3, Vec3, float) override { return false; }
    std::optional<RayHit> raycast(Vec3, Vec3) override { return std::nullopt; }

    // The same pairs before and after.
    void overlapping(std::set<std::pair<Collider*, Collider*>> pairs) { before = after = std::move(pairs); }

private:
    bool stepped_ = false;
};

class Contacts : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    // An object with a Recorder labelled by its name, and a collider.
    Collider* part(const std::string& name) {
        GameObject* o = scene.createObject(name);
        o->addComponent<Recorder>()->label = name;
        return o->addComponent<BoxCollider>();
    }
    // One frame of exactly one fixed step; the journal it wrote, hooks left out.
    Lines step() {
        journal().clear();
        scene.frame(Scene::kFixedStep);
        Lines out;
        for (const std::string& l : journal())
            if (l.find(":update") == l.npos && l.find(":fixed") == l.npos && l.find(":start") == l.npos &&
                l.find(":awake") == l.npos)
                out.push_back(l);
        return out;
    }
    Services services() {
        Services s;
        s.physics = &world;
        return s;
    }

    ScriptedOverlaps world;
    Scene scene{services()};
};

TEST_F(Contacts, EnterThenStayEachStepThenExitWhenThePairEnds) {
    Collider* a = part("A");
    Collider* b = part("B");
    EXPECT_EQ(step(), Lines{});
    world.overlapping({{a, b}});
    EXPECT_EQ(step(), (Lines{"A:enter B", "B:enter A"}));
    EXPECT_EQ(step(), (Lines{"A:stay B", "B:stay A"}));
    EXPECT_EQ(step(), (Lines{"A:stay B", "B:stay A"}));
    world.overlapping({});
    EXPECT_EQ(step(), (Lines{"A:exit B", "B:exit A"}));
    EXPECT_EQ(step(), Lines{});
    EXPECT_EQ(scene.contacts().pairs(), 0u);
}

TEST_F(Contacts, PairsFormedBetweenStepsEnterBeforeTheHooks) {
    Collider* a = part("A");
    Collider* b = part("B");
    step();
    struct Case {
        const char* what;
        bool before, after;
        Lines expected;
    } cases[] = {
        // Before the hooks only: a pose that the hooks moved away again.
        {"formed by a pose the hooks undo", true, false,
         {"A:enter B", "B:enter A", "A:fixed", "A:exit B", "B:exit A"}},
        // Both: entered early, so no Stay on top in the same step.
        {"formed by a pose that lasts", true, true, {"A:enter B", "B:enter A", "A:fixed"}},
        // After the step only: formed by the step's own motion.
        {"formed in the step", false, true, {"A:fixed", "A:enter B", "B:enter A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.before.clear();
        world.after.clear();
        if (c.before) world.before = {{a, b}};
        if (c.after) world.after = {{a, b}};
        journal().clear();
        scene.frame(Scene::kFixedStep);
        Lines seen;
        for (const std::string& l : journal())
            if (l != "B:fixed" && l.find(":update") == l.npos) seen.push_back(l);
        EXPECT_EQ(seen, c.expected);
        world.overlapping({});
        step();
    }
}

TEST_F(Contacts, EventsGoInRegistrationOrderFirstRegisteredFirst) {
    // Registered in the order made: C, A, B. The script names them out of order.
    Collider* c = part("C");
    Collider* a = part("A");
    Collider* b = part("B");
    step();
    world.overlapping({{b, a}, {b, c}, {a, c}});
    EXPECT_EQ(step(), (Lines{"C:enter A", "A:enter C", "C:enter B", "B:enter C", "A:enter B", "B:enter A"}));
    world.overlapping({{a, b}});
    EXPECT_EQ(step(), (Lines{"C:exit A", "A:exit C", "C:exit B", "B:exit C", "A:stay B", "B:stay A"}));
}

TEST_F(Contacts, SwitchingOffDropsPairsWithoutExitAndBackOnEntersAnew) {
    Collider* a = part("A");
    Collider* b = part("B");
    GameObject* holder = scene.createObject("Holder");
    b->gameObject().setParent(holder);
    step();
    struct Case {
        const char* what;
        std::function<void(bool on)> set;
    } cases[] = {
        {"collider disabled", [&](bool on) { b->setEnabled(on); }},
        {"object deactivated", [&](bool on) { b->gameObject().setActive(on); }},
        {"parent deactivated", [&](bool on) { holder->setActive(on); }},
        {"off and on again between steps", [&](bool on) {
             if (on) return;
             a->setEnabled(false);
             a->setEnabled(true);
         }},
    };
    world.overlapping({{a, b}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        step();
        EXPECT_EQ(scene.contacts().pairs(), 1u);
        c.set(false);
        EXPECT_EQ(scene.contacts().pairs(), 0u);  // at once
        Lines off = step();
        c.set(true);
        Lines back = step();
        if (std::string(c.what).find("again") != std::string::npos) {
            EXPECT_EQ(off, (Lines{"A:enter B", "B:enter A"}));
        } else {
            EXPECT_EQ(off, Lines{});
            EXPECT_EQ(back, (Lines{"A:enter B", "B:enter A"}));
        }
    }
}

TEST_F(Contacts, DestroyedColliderEndsSilently) {
    Collider* a = part("A");
    Collider* b = part("B");
    world.overlapping({{a, b}});
    step();
    scene.destroy(&b->gameObject());
    EXPECT_EQ(scene.contacts().pairs(), 0u);
    world.overlapping({});  // freed at the end of the next frame
    EXPECT_EQ(step(), Lines{});
    EXPECT_EQ(step(), Lines{});
}

// Runs an action when its object enters a contact, after noting it.
class Reaction : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Reaction>("ContactReaction");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    std::function<void()> act;
    void onTriggerEnter(Collider&) override {
        if (act) std::exchange(act, nullptr)();
    }
};

TEST_F(Contacts, AHandlerThatSwitchesAColliderOffStopsItsRemainingCalls) {
    // Pairs (A, B), (A, C), (B, C) enter together; A's Reaction acts right
    // after A's Recorder notes the first of them.
    Collider* a = part("A");
    Collider* b = part("B");
    Collider* c = part("C");
    auto* reaction = a->gameObject().addComponent<Reaction>();
    step();
    struct Case {
        const char* what;
        std::function<void()> act;
        Lines delivered;
    } cases[] = {
        {"disables B", [&] { b->setEnabled(false); }, {"A:enter B", "A:enter C", "C:enter A"}},
        {"deactivates its own object", [&] { a->gameObject().setActive(false); },
         {"A:enter B", "B:enter C", "C:enter B"}},
        {"destroys C",
         [&] {
             scene.destroy(&c->gameObject());
             c = nullptr;  // freed at the end of this frame
         },
         {"A:enter B", "B:enter A"}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        world.overlapping({{a, b}, {a, c}, {b, c}});
        reaction->act = cs.act;
        EXPECT_EQ(step(), cs.delivered);
        // Everything back, and the pairs left end.
        world.overlapping({});
        b->setEnabled(true);
        a->gameObject().setActive(true);
        step();
        if (!c) c = part("C");
        step();
        EXPECT_EQ(scene.contacts().pairs(), 0u);
    }
}

}  // namespace
