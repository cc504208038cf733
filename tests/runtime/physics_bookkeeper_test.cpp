// The physics bookkeeping of runtime/physics_bookkeeper.h without a physics
// engine: a scripted backend keeps what it is told and answers by brute
// force, so what the tests see is the bookkeeper's own doing (tests/physics
// runs the same rules through Bullet).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/physics_bookkeeper.h"
#include "runtime/scene.h"
#include "support/physics_parts.h"

using namespace tumble;
using Names = std::vector<std::string>;

namespace {

// Every placed query shape is a candidate, listed newest first or oldest
// first (so any order the tests see is the bookkeeper's); shapes touch when their world bounds
// meet (the tests turn nothing); a step moves each dynamic body down by one.
// Any call for a handle already removed fails the test.
class ScriptedBackend final : public PhysicsBackend {
public:
    // One collider as the backend was told of it. Its place among the query shapes (placed) and
    // among the static shapes (standing) are set independently; removed only marks the record, so
    // that a later call with its handle can still be caught.
    struct Shape {
        Collider* collider = nullptr;
        WorldShape at;
        bool placed = false, standing = false, removed = false;
    };
    // A body as last built. inWorld drops when the body is taken out while the record stays, and
    // builds counts the buildBody calls so a test can tell a rebuild from a mere move.
    struct Body {
        std::vector<Part> parts;
        bool kinematic = true, inWorld = false, removed = false;
        Placement pose;
        int builds = 0;
    };
    std::deque<Shape> shapes;  // records stay put and are never freed
    std::deque<Body> bodies;
    int steps = 0;
    bool newestFirst = true;

    // The handle is the record's own address. That works because a deque does not move its
    // elements when it grows at the end; a vector would leave earlier handles dangling.
    Handle addCollider(Collider& collider) override {
        shapes.emplace_back().collider = &collider;
        return &shapes.back();
    }
    void removeCollider(Handle h) override { shape(h).removed = true; }
    void placeQuery(Handle h, const WorldShape& at, bool) override {
        shape(h).at = at;
        shape(h).placed = true;
    }
    void removeQuery(Handle h) override { shape(h).placed = false; }
    // Compares the centre distance with the summed half sizes on each axis. Bounds that just meet
    // count as touching: two unit boxes one apart give 1 <= 0.5 + 0.5.
    bool touching(Handle a, Handle b) override {
        const WorldShape &x = shape(a).at, &y = shape(b).at;
        Vec3 d = x.center - y.center, hx = reach(x), hy = reach(y);
        return std::fabs(d.x) <= hx.x + hy.x && std::fabs(d.y) <= hx.y + hy.y && std::fabs(d.z) <= hx.z + hy.z;
    }
    // Looks the handle up only to check that it is not removed, then lists every placed shape, the
    // asking one included, so the bookkeeper has to sort out the real overlaps.
    void around(Handle h, std::vector<Collider*>& out) override {
        shape(h);
        placed(out);
    }
    // Ignores the ray altogether: shapes it misses are listed too, and the bookkeeper must measure
    // each one itself.
    void alongRay(Vec3, Vec3, float, std::vector<Collider*>& out) override { placed(out); }
    void placeStatic(Handle h, const WorldShape&) override { shape(h).standing = true; }
    void removeStatic(Handle h) override { shape(h).standing = false; }
    Handle addBody() override {
        bodies.emplace_back();
        return &bodies.back();
    }
    void removeBody(Handle h) override { body(h).removed = true; }
    // Checks each part's collider before storing anything, so a body built with a removed collider
    // fails the test. The new parts replace the old list as a whole.
    void buildBody(Handle h, const std::vector<Part>& parts, bool kinematic, Placement pose, bool) override {
        for (const Part& p : parts) shape(p.collider);
        Body& b = body(h);
        b.parts = parts;
        b.kinematic = kinematic;
        b.pose = pose;
        b.inWorld = true;
        ++b.builds;
    }
    void takeOutBody(Handle h) override { body(h).inWorld = false; }
    void moveBody(Handle h, Placement pose, bool) override { body(h).pose = pose; }
    void stopBody(Handle h) override { body(h); }
    // The fall is one unit per call whatever the time step, which keeps the expected heights
    // whole: a body at y 10 is at 9 after one step.
    void step(float) override {
        ++steps;
        for (Body& b : bodies)
            if (b.inWorld && !b.kinematic && !b.removed) b.pose.position.y -= 1;
    }
    Placement bodyPose(Handle h) override { return body(h).pose; }
    // Never zero, so a zero velocity seen by a test must come from the bookkeeper and not from
    // here.
    Vec3 bodyVelocity(Handle h) override {
        body(h);
        return {0, -1, 0};
    }

private:
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value.
    // The call carries on after a failure, which works because removed records are kept.
    Shape& shape(Handle h) {
        auto& s = *static_cast<Shape*>(h);
        EXPECT_FALSE(s.removed) << "asked about a removed collider";
        return s;
    }
    Body& body(Handle h) {
        auto& b = *static_cast<Body*>(h);
        EXPECT_FALSE(b.removed) << "asked about a removed body";
        return b;
    }
    static Vec3 reach(const WorldShape& s) { return s.sphere ? Vec3{s.radius, s.radius, s.radius} : s.halfExtents; }
    void placed(std::vector<Collider*>& out) {
        std::size_t first = out.size();
        for (const Shape& s : shapes)
            if (s.placed && !s.removed) out.push_back(s.collider);
        // Turns round only what this call added; entries already in the caller's list keep their
        // order.
        if (newestFirst) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
};

class Bookkeeping : public ::testing::Test, protected testsupport::PhysicsParts {
protected:
    Scene& partsScene() override { return scene; }
    // What overlaps now, as "First+Second" object names.
    Names pairs() {
        std::vector<ColliderPair> out;
        world.overlaps(out);
        Names names;
        // One entry for each pair of colliders, not of objects: an object with two colliders in
        // the same trigger shows up twice.
        for (const ColliderPair& p : out) names.push_back(p.first->gameObject().name() + "+" + p.second->gameObject().name());
        return names;
    }
    std::string hit(Vec3 origin, Vec3 direction) {
        auto h = world.raycast(origin, direction);
        return h ? h->collider->gameObject().name() : "nothing";
    }
    Services services() {
        Services s;
        s.physics = &world;
        return s;
    }

    // The world owns the backend; this plain pointer is for the tests to look inside. It must be
    // declared before the world, whose initializer takes it over.
    ScriptedBackend* backend = new ScriptedBackend;
    PhysicsBookkeeper world{std::unique_ptr<PhysicsBackend>(backend)};
    Scene scene{services()};  // after the world: its objects unregister first
};

TEST_F(Bookkeeping, AColliderBelongsToTheNearestBodyAsBodiesComeAndGo) {
    // Everything overlaps everything; only the body rules decide.
    GameObject* rig = object("Rig");
    GameObject* arm = object("Arm", {}, rig);
    box(arm);
    GameObject* sensor = object("Sensor");
    box(sensor, {1, 1, 1}, true);
    struct Step {
        const char* what;
        std::function<void()> act;
        Names expected;
    } steps[] = {
        {"no body anywhere", [] {}, {}},
        {"a body on the arm's parent", [&] { body(rig); }, {"Arm+Sensor"}},
        {"the rig's own trigger, on the arm's body", [&] { box(rig, {1, 1, 1}, true); }, {"Arm+Sensor", "Sensor+Rig"}},
        {"a nearer body on the arm", [&] { body(arm); }, {"Arm+Sensor", "Arm+Rig", "Sensor+Rig"}},
        {"the sensor moved under the rig's body", [&] { sensor->setParent(rig); }, {"Arm+Sensor", "Arm+Rig"}},
        {"the sensor moved out again", [&] { sensor->setParent(nullptr); }, {"Arm+Sensor", "Arm+Rig", "Sensor+Rig"}},
        {"the arm and its body destroyed", [&] { scene.destroy(arm); }, {"Sensor+Rig"}},
        {"and freed", [&] { scene.frame(Scene::kFixedStep); }, {"Sensor+Rig"}},
    };
    // The steps build on each other, so their order matters. The expected lists show the rule: a
    // pair needs a trigger and at least one body, and two colliders of the same body never pair.
    // Arm and Rig, for example, pair only once the arm has a body of its own.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        // Asked straight after the change with no physics step between, so the query itself must
        // take in new bodies, parents and removals.
        EXPECT_EQ(pairs(), s.expected);
    }
}

TEST_F(Bookkeeping, ARemovedColliderIsNeverReportedNorAskedAbout) {
    GameObject* block = object("Block", {0, 1, 0});
    body(block, false);
    box(block, {1, 2, 1});
    box(object("Cap", {0, 4, 0}, block), {1, 1, 1}, true);
    GameObject* tile = object("Tile", {0, -0.1f, 0});
    box(tile, {1, 0.2f, 1});
    box(object("Kill", {0, 1, 0}), {0.9f, 1, 0.9f}, true);
    // The block falls from y 1 to 0 and then spans -1 to 1, which overlaps the kill box's 0.5 to
    // 1.5. The cap rides along at y 3, clear of it.
    world.step(Scene::kFixedStep);
    EXPECT_EQ(pairs(), (Names{"Block+Kill"}));
    // Destroyed and freed with no look in between, as from an update hook:
    // live, placed, and waiting on the lists (the moved tile on the
    // dynamics world's too; a new trigger never seen at all).
    tile->setPosition({0, -0.2f, 0});
    EXPECT_EQ(pairs(), (Names{"Block+Kill"}));
    box(object("Fresh", {0, 1, 0}), {1, 1, 1}, true);
    for (const char* path : {"Tile", "Kill", "Block/Cap", "Fresh"}) scene.destroy(scene.find(path));
    scene.frame(0.001f);  // frees them, no fixed step
    // The first round meets whatever was still waiting for the removed colliders; the second shows
    // that nothing of them lingers after that.
    for (int i = 0; i < 2; ++i) {
        world.step(Scene::kFixedStep);
        EXPECT_EQ(pairs(), Names{});
        EXPECT_EQ(hit({0, 5, 0}, {0, -1, 0}), "Block");
    }
    // Tile, Kill, Cap and Fresh, but not the block. Fresh counts as well, so even a collider that
    // no query ever saw is registered with the backend and removed from it.
    EXPECT_EQ(std::count_if(backend->shapes.begin(), backend->shapes.end(),
                            [](const ScriptedBackend::Shape& s) { return s.removed; }),
              4);
}

TEST_F(Bookkeeping, AShapeFieldEditedInPlaceRenewsTheAnswer) {
    // Each assignment tells the world, however it is made: nothing else
    // compares the fields.
    GameObject* probe = object("Probe");
    body(probe);
    // The box and the ball below share one object, so a wall reaching both gives two equal
    // entries. The wall's near face starts at x 1.5; at size 4 it comes to x 0 and meets both. A
    // ball of radius 1.6 passes 1.5 by itself, while the box stays short, which leaves one entry.
    box(probe);
    SphereCollider* ball = sphere(probe, 0.1f);
    GameObject* wall = object("Wall", {2, 0, 0});
    BoxCollider* wallBox = box(wall, {1, 1, 1}, true);
    EXPECT_EQ(pairs(), Names{});
    struct Edit {
        const char* what;
        std::function<void()> act;
        Names expected;
    } edits[] = {
        {"the wall's box grows", [&] { wallBox->size = {4, 1, 1}; }, {"Probe+Wall", "Probe+Wall"}},
        {"the wall made solid", [&] { wallBox->isTrigger = false; }, {}},
        {"a trigger again", [&] { wallBox->isTrigger = true; }, {"Probe+Wall", "Probe+Wall"}},
        {"back to its size", [&] { wallBox->size = {1, 1, 1}; }, {}},
        {"its centre shifted onto the probe", [&] { wallBox->center = {-1.5f, 0, 0}; }, {"Probe+Wall", "Probe+Wall"}},
        {"and back", [&] { wallBox->center = {}; }, {}},
        {"grown through the type's table, as a scene file sets it",
         [&] { BoxCollider::typeInfo().findField("size")->set(*wallBox, Vec3{4, 1, 1}); }, {"Probe+Wall", "Probe+Wall"}},
        {"and back the same way", [&] { BoxCollider::typeInfo().findField("size")->set(*wallBox, Vec3{1, 1, 1}); }, {}},
        {"grown while its object is off, then on again",
         [&] {
             wall->setActive(false);
             wallBox->size = {4, 1, 1};
             // While off, the wall must not show up at its old or its new size; once on again it
             // has to be placed with the size set in the meantime.
             EXPECT_EQ(pairs(), Names{});
             wall->setActive(true);
         },
         {"Probe+Wall", "Probe+Wall"}},
        {"back to its size again", [&] { wallBox->size = {1, 1, 1}; }, {}},
        {"the probe's ball grows", [&] { ball->radius = 1.6f; }, {"Probe+Wall"}},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.what);
        e.act();
        // Also asked without a step, so an edit that failed to tell the world would show the
        // previous answer here.
        EXPECT_EQ(pairs(), e.expected);
    }
}

TEST_F(Bookkeeping, ABodyIsRebuiltOnlyWhenItsPartsChange) {
    GameObject* block = object("Block", {0, 10, 0});
    body(block, false);
    box(block, {1, 2, 1});
    world.step(Scene::kFixedStep);
    ASSERT_EQ(backend->bodies.size(), 1u);
    // The reference stays good through the whole test, as the deque keeps its records in place.
    const ScriptedBackend::Body& built = backend->bodies.front();
    EXPECT_EQ(built.builds, 1);
    EXPECT_EQ(block->position().y, 9);  // the step's pose written back
    // Filled in by the second step and used by later ones through the captured references, so that
    // step has to run before them.
    GameObject* cap = nullptr;
    BoxCollider* capBox = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
        bool rebuilt;
        std::vector<Vec3> parts;  // body-local positions
    } steps[] = {
        {"it fell", [] {}, false, {{0, 0, 0}}},
        {"a collider on a child",
         [&] {
             // The position is given in world space, from wherever the block has fallen to by now;
             // on the body it comes out as (0, 1, 0).
             cap = object("Cap", block->position() + Vec3{0, 1, 0}, block);
             capBox = box(cap);
         },
         true, {{0, 0, 0}, {0, 1, 0}}},
        {"the child moved on the body", [&] { cap->setLocalPosition({1, 1, 0}); }, true, {{0, 0, 0}, {1, 1, 0}}},
        {"the child's box resized", [&] { capBox->size = {2, 1, 1}; }, true, {{0, 0, 0}, {1, 1, 0}}},
        {"the child's box made a trigger", [&] { capBox->isTrigger = true; }, true, {{0, 0, 0}}},
        {"game code moved the body", [&] { block->setPosition({3, 20, 0}); }, false, {{0, 0, 0}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        int before = built.builds;
        s.act();
        world.step(Scene::kFixedStep);
        // Falling and being moved by game code change only the pose and must not rebuild. A child
        // that moves, is resized or becomes a trigger does, and a trigger drops out of the parts.
        EXPECT_EQ(built.builds, before + (s.rebuilt ? 1 : 0));
        std::vector<Vec3> parts;
        for (const PhysicsBackend::Part& p : built.parts) parts.push_back(p.at.position);
        EXPECT_EQ(parts, s.parts);
    }
    EXPECT_EQ(block->position(), (Vec3{3, 19, 0}));  // jumped there, then fell a step
}

TEST_F(Bookkeeping, NothingIsSteppedWhileNothingFalls) {
    GameObject* block = object("Block", {0, 10, 0});
    RigidBody* rigid = body(block, true);
    box(block);
    // A solid collider without a body, there to show that standing shapes alone do not cause a
    // step.
    box(object("Tile"));
    struct Step {
        const char* what;
        std::function<void()> act;
        int steps;
    } steps[] = {
        {"kinematic", [] {}, 0},
        {"falling", [&] { rigid->setKinematic(false); }, 1},
        {"held again", [&] { rigid->setKinematic(true); }, 0},
        {"falling again", [&] { rigid->setKinematic(false); }, 1},
        {"its object switched off", [&] { block->setActive(false); }, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        int before = backend->steps;
        s.act();
        world.step(Scene::kFixedStep);
        // The backend is stepped only while an active, non-kinematic body exists; each case counts
        // just its own step.
        EXPECT_EQ(backend->steps - before, s.steps);
    }
    // The backend would answer (0, -1, 0), so this zero shows that the world does not ask it about
    // a body that is switched off.
    EXPECT_EQ(world.velocity(*rigid), Vec3{});  // out of the dynamics world
}

TEST_F(Bookkeeping, RaysTakeTheNearestHitWhateverOrderTheBackendListsThem) {
    box(object("Low", {0, -0.5f, 0}));
    // In exactly the same place as Low, so only the order of registration can decide between them.
    box(object("Twin", {0, -0.5f, 0}));
    box(object("High", {5, 0.5f, 0}));
    // Its top is at y -2. A ray starting at y 0.5 begins inside High, which is skipped, and meets
    // Deep after 2.5.
    box(object("Deep", {5, -2.5f, 0}));
    struct Case {
        const char* what;
        Vec3 origin;
        const char* hit;
        float distance;
    } cases[] = {
        {"a tie goes to the first registered", {0, 2, 0}, "Low", 2},
        {"the nearer", {5, 3, 0}, "High", 2},
        {"from inside the nearer", {5, 0.5f, 0}, "Deep", 2.5f},
    };
    // Each case runs with both listing orders, since a bookkeeper that just took the first or last
    // candidate could pass with one of them.
    for (bool newestFirst : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (newestFirst ? ", newest listed first" : ", oldest listed first"));
            backend->newestFirst = newestFirst;
            EXPECT_EQ(hit(c.origin, {0, -1, 0}), c.hit);
            EXPECT_EQ(world.raycast(c.origin, {0, -1, 0})->distance, c.distance);
            // The direction has length 2 here, yet the limit still counts in world units: the hit
            // is found at exactly its distance and lost 0.01 short of it. Measured in multiples of
            // the direction, a hit 2 away would count as 1 and wrongly pass the shorter limit.
            EXPECT_TRUE(world.raycast(c.origin, {0, -2, 0}, c.distance));
            EXPECT_FALSE(world.raycast(c.origin, {0, -2, 0}, c.distance - 0.01f));
        }
}

}  // namespace
