// Rigid bodies: dynamic ones fall under gravity, land on solid colliders and
// write their pose back; kinematic ones follow their objects.

#include <gtest/gtest.h>

#include <functional>

#include "physics_scene.h"

using namespace tumble;

namespace {

// Drops blocks through the physics backend and checks where they end up, how fast they move and
// what happens when a body changes between kinematic, dynamic and inactive. Long falls run in 1/60
// s frames and are judged by where the block rests; exact motion runs in single fixed steps and is
// compared with fallAfter(). Speeds come from the physics service and poses from the objects, so
// the tests see both sides of the link between them. GoogleTest gives each test a fresh world.
constexpr float kG = 9.81f;
constexpr float kDt = Scene::kFixedStep;

// How far a body falls from rest in n fixed steps (velocity first, then position).
float fallAfter(int n) { return kG * kDt * kDt * float(n * (n + 1)) / 2; }

class Bodies : public ::testing::Test {
protected:
    void run(float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) w.scene->frame(1 / 60.f);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) w.step();
    }
    physics_test::World w;
};

TEST_F(Bodies, DynamicBlockFallsAndComesToRestOnTheSurfaceBelow) {
    // The block is 2 high, so on a surface with its top at y = 0 its centre rests at 1. The first
    // tile's centre is at -0.1 and it is 0.2 high, so its top is at 0. The -100 only has to be
    // below -5; a free fall of 3 s covers about 44.
    struct Case {
        const char* what;
        std::function<void()> surface;
        float restY;  // the block's centre; below -5 means it fell through
    } cases[] = {
        {"static tile", [&] { w.box(w.object("Tile", {0, -0.1f, 0}), {3, 0.2f, 3}); }, 1.0f},
        {"tile shape on a child of an offset parent",
         [&] {
             // object() takes world positions, so the tile lies where it does in the first case
             // although its parent is offset.
             GameObject* row = w.object("Row", {5, -3, 0});
             w.box(w.object("Tile", {0, -0.1f, 0}, row), {3, 0.2f, 3});
         },
         1.0f},
        {"scaled tile",
         [&] {
             GameObject* tile = w.object("Tile", {0, -0.5f, 0});
             tile->setLocalScale({3, 1, 3});
             w.box(tile);
         },
         1.0f},
        {"kinematic tile",
         [&] {
             GameObject* tile = w.object("Tile", {0, -0.1f, 0});
             w.body(tile, true);
             w.box(tile, {3, 0.2f, 3});
         },
         1.0f},
        {"trigger tile", [&] { w.box(w.object("Tile", {0, -0.1f, 0}), {3, 0.2f, 3}, true); }, -100},
        {"disabled tile", [&] { w.box(w.object("Tile", {0, -0.1f, 0}), {3, 0.2f, 3})->setEnabled(false); }, -100},
        {"inactive tile",
         [&] {
             GameObject* tile = w.object("Tile", {0, -0.1f, 0});
             w.box(tile, {3, 0.2f, 3});
             tile->setActive(false);
         },
         -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Walks a copy of the root list, since destroying a root can change the list itself.
        for (GameObject* root : std::vector<GameObject*>(w.scene->roots())) w.scene->destroy(root);
        w.step();
        c.surface();
        GameObject* block = w.object("Block", {0.2f, 3, -0.1f});
        RigidBody* body = w.body(block, false);
        w.box(block, {1, 2, 1});
        run(3);
        Vec3 p = block->position();
        if (c.restY < -5) {
            EXPECT_LT(p.y, -5);
            continue;
        }
        EXPECT_NEAR(p.y, c.restY, 2e-3);
        EXPECT_NEAR(p.x, 0.2f, 1e-3);
        EXPECT_NEAR(p.z, -0.1f, 1e-3);
        Quat q = block->rotation();
        // q and -q are the same rotation, so only the size of w tells whether the block stayed
        // upright.
        EXPECT_NEAR(std::fabs(q.w), 1, 1e-4);
        EXPECT_NEAR(w.physics.velocity(*body).length(), 0, 1e-3);
    }
}

TEST_F(Bodies, SwitchingKinematicOffFallsFromRestAndOnStopsWhereItIs) {
    GameObject* block = w.object("Block", {0, 10, 0});
    RigidBody* body = w.body(block, true);
    w.box(block, {1, 2, 1});
    steps(5);
    EXPECT_EQ(block->position().y, 10);  // kinematic: stays put

    body->setKinematic(false);
    steps(10);
    EXPECT_NEAR(block->position().y, 10 - fallAfter(10), 1e-4);
    EXPECT_NEAR(w.physics.velocity(*body).y, -kG * kDt * 10, 1e-4);

    body->setKinematic(true);
    float heldAt = block->position().y;
    steps(10);
    EXPECT_EQ(block->position().y, heldAt);
    EXPECT_EQ(w.physics.velocity(*body), Vec3{});

    // Off again: from rest, not with the speed it had.
    body->setKinematic(false);
    steps(3);
    // Three steps from rest drop 1 + 2 + 3 = 6 times kG * kDt * kDt. With the speed of the ten
    // earlier steps it would be 11 + 12 + 13 = 36 times.
    EXPECT_NEAR(block->position().y, heldAt - fallAfter(3), 1e-4);
}

TEST_F(Bodies, APutBackBodyBrokenLooseAgainBeforeAStepFallsFromRest) {
    // A breaking tile: it falls, is put back kinematic at its place, and is
    // broken loose again before a fixed step has seen it kinematic.
    struct Case {
        const char* name;
        bool stepWhileKinematic;
    };
    for (const Case& c : {Case{"within one frame", false}, Case{"after a step at rest", true}}) {
        SCOPED_TRACE(c.name);
        GameObject* tile = w.object(std::string("Tile ") + c.name, {0, 0, 0});
        RigidBody* body = w.body(tile, true);
        w.box(tile, {1, 0.2f, 1});
        w.step();
        body->setKinematic(false);
        steps(90);  // about 18 m/s
        ASSERT_LT(w.physics.velocity(*body).y, -15);
        body->setKinematic(true);
        tile->setPosition({0, 0, 0});
        tile->setRotation(Quat::identity());
        if (c.stepWhileKinematic) w.step();
        body->setKinematic(false);
        w.step();
        // A speed left over from the 90 steps would make this single step about 91 times as deep.
        EXPECT_NEAR(tile->position().y, -fallAfter(1), 1e-4);
        EXPECT_NEAR(w.physics.velocity(*body).y, -kG * kDt, 1e-4);
        w.scene->destroy(tile);
    }
}

TEST_F(Bodies, KinematicBodyFollowsItsObjectAndCarriesItsChildren) {
    GameObject* rig = w.object("Rig", {0, 5, 0});
    w.body(rig, true);
    GameObject* arm = w.object("Arm", {2, 5, 0}, rig);
    w.box(arm);
    w.step();
    rig->rotateAround({0, 5, 0}, {0, 0, 1}, 90);  // the arm swings up to (0, 7, 0)
    w.step();
    // The arm's box now reaches up to y = 7.5, so a ray from 10 needs a length of 2.5 and 2.6 is
    // enough. At x = 2, where the arm was, the ray runs down to 0 and must find nothing.
    EXPECT_TRUE(w.physics.raycast({0, 10, 0}, {0, -1, 0}, 2.6f));
    EXPECT_FALSE(w.physics.raycast({2, 10, 0}, {0, -1, 0}, 10));
    // A dynamic block dropped on it lands on the arm's new place.
    GameObject* block = w.object("Block", {0, 9, 0});
    w.body(block, false);
    w.box(block);
    run(2);
    EXPECT_NEAR(block->position().y, 8, 0.02);
}

TEST_F(Bodies, ChildShapeOfADynamicBodyLandsWithItsOffset) {
    w.box(w.object("Tile", {0, -0.1f, 0}), {3, 0.2f, 3});
    GameObject* block = w.object("Block", {0, 4, 0});
    w.body(block, false);
    GameObject* shape = w.object("Shape", {0, 5, 0}, block);  // one above the body's origin
    w.box(shape, {1, 2, 1});
    run(3);
    // The shape is 2 high with its centre 1 above the body's origin, so its underside is level
    // with the origin, which comes to rest on the tile's top at 0.
    EXPECT_NEAR(block->position().y, 0, 0.02);
    EXPECT_NEAR(shape->position().y, 1, 0.02);
}

TEST_F(Bodies, FallingBlockPassesThroughAKillVolumeAndTouchesIt) {
    std::vector<std::string> seen;
    GameObject* kill = w.object("Kill", {0, -2, 0});
    w.box(kill, {0.9f, 1, 0.9f}, true);
    w.contacts(kill, seen);
    GameObject* block = w.object("Block", {0, 1, 0});
    w.body(block, false);
    w.box(block, {1, 2, 1});
    run(1.5f);
    EXPECT_LT(block->position().y, -5);
    ASSERT_GE(seen.size(), 2u);
    // Only the two ends are checked, as the number of stay notes between them depends on the steps
    // spent inside. In 1.5 s the block falls about 11, well past the volume's underside at y =
    // -2.5, so the exit has been noted.
    EXPECT_EQ(seen.front(), "Kill: enter Block");
    EXPECT_EQ(seen.back(), "Kill: exit Block");
}

TEST_F(Bodies, GameCodeMovingADynamicBodyMovesItThere) {
    GameObject* block = w.object("Block", {0, 10, 0});
    RigidBody* body = w.body(block, false);
    w.box(block);
    steps(5);
    float speed = w.physics.velocity(*body).y;
    block->setPosition({3, 20, 0});
    w.step();
    EXPECT_NEAR(block->position().x, 3, 1e-5);
    EXPECT_NEAR(block->position().y, 20 + (speed - kG * kDt) * kDt, 1e-4);  // keeps its speed
}

TEST_F(Bodies, DeactivatedDynamicBodyHoldsAndRestartsFromRest) {
    GameObject* block = w.object("Block", {0, 10, 0});
    RigidBody* body = w.body(block, false);
    w.box(block);
    steps(5);
    block->setActive(false);
    float heldAt = block->position().y;
    steps(5);
    EXPECT_EQ(block->position().y, heldAt);
    block->setActive(true);
    steps(2);
    // Two steps from rest drop 1 + 2 = 3 times kG * kDt * kDt. The speed of the first five steps
    // would make it 6 + 7 = 13 times.
    EXPECT_NEAR(block->position().y, heldAt - fallAfter(2), 1e-4);
    EXPECT_NEAR(w.physics.velocity(*body).y, -2 * kG * kDt, 1e-4);
}

}  // namespace
