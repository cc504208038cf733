// Ray tests: bounded (hit or not) and unbounded (first hit), against the
// transforms of this moment.

#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"

using namespace tumble;

namespace {

// Casts rays into a small fixed scene and checks which collider is hit first and how far away it
// is. SetUp() places the shapes for each test, and the tests ask the physics service directly or
// through the game's static calls. No physics step is run here, so a right answer has to come from
// the objects' transforms, sizes and active states at the moment of the cast.
class Rays : public ::testing::Test {
protected:
    void SetUp() override {
        w.box(w.object("Tile", {0, -0.5f, 0}));                     // top at y = 0
        w.box(w.object("Floor", {0, -5.5f, 0}), {20, 1, 20});       // top at y = -5
        w.box(w.object("Trigger", {3, 0.5f, 0}), {1, 1, 1}, true);  // x from 2.5 to 3.5
        w.sphere(w.object("Ball", {0, 0.5f, 5}), 0.5f);
        GameObject* turned = w.object("Turned", {-3, 0.5f, 0});
        turned->setEulerAngles({0, 45, 0});
        w.box(turned);
        GameObject* big = w.object("Big", {0, 0.5f, -5});
        big->setLocalScale({2, 2, 2});
        w.box(big);
    }
    std::string nameOf(const std::optional<RayHit>& hit) {
        return hit ? hit->collider->gameObject().name() : "nothing";
    }
    physics_test::World w;
};

TEST_F(Rays, FirstHitGivesDistanceAndCollider) {
    // Distances are in world units, whatever the direction's length. For the ball, 0.3 off centre
    // with radius 0.5, half the chord is sqrt(0.25 - 0.09) = 0.4, so the hit lies 0.4 before the
    // centre, which is 3 away. The turned box meets the ray with an edge, sqrt(0.5) from its
    // centre. Scale 2 puts the near face of Big at z = -6, 2 from the origin at -8.
    struct Case {
        const char* what;
        Vec3 origin, direction;
        const char* hit;
        float distance;
    } cases[] = {
        {"down onto a tile", {0, 2, 0}, {0, -1, 0}, "Tile", 2},
        {"direction need not be unit length", {0, 2, 0}, {0, -3, 0}, "Tile", 2},
        {"up into the sky", {0, 2, 0}, {0, 1, 0}, "nothing", 0},
        {"past everything", {10, 0.5f, 0}, {0, 0, 1}, "nothing", 0},
        {"triggers are hit", {5, 0.5f, 0}, {-1, 0, 0}, "Trigger", 1.5f},
        {"sphere", {0, 0.5f, 8}, {0, 0, -1}, "Ball", 2.5f},
        {"sphere off centre", {0.3f, 0.5f, 8}, {0, 0, -1}, "Ball", 3 - 0.4f},
        {"box turned 45 degrees", {-5, 0.5f, 0}, {1, 0, 0}, "Turned", 2 - std::sqrt(0.5f)},
        {"scale grows the box", {0, 0.5f, -8}, {0, 0, 1}, "Big", 2},
        {"origin inside a collider skips it", {0, -0.5f, 0}, {0, -1, 0}, "Floor", 4.5f},
        {"origin on a surface counts as inside", {0, 0, 0}, {0, -1, 0}, "Floor", 5},
        {"origin inside a trigger skips it", {3, 0.5f, 0}, {1, 0, 0}, "nothing", 0},
        {"origin inside the ball skips it", {0, 0.5f, 5}, {0, 0, -1}, "Big", 9},
        {"zero direction hits nothing", {0, 2, 0}, {0, 0, 0}, "nothing", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hit = w.physics.raycast(c.origin, c.direction);
        EXPECT_EQ(nameOf(hit), c.hit);
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-5);
        }
    }
}

TEST_F(Rays, BoundedRayHitsOnlyWithinItsLength) {
    // The tile's top is exactly 2 below the ray's origin: a length of 2 still reaches it, 1.99
    // does not, and a zero or negative length hits nothing.
    struct Case {
        float length;
        bool hits;
    } cases[] = {{1.99f, false}, {2.0f, true}, {2.01f, true}, {100, true}, {0, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        EXPECT_EQ(w.physics.raycast({0, 2, 0}, {0, -1, 0}, c.length), c.hits);
    }
}

TEST_F(Rays, SeeCollidersAsTheyAreNowWithoutAStep) {
    GameObject* tile = w.scene->find("Tile");
    tile->setPosition({0, 1, 0});  // top now at 1.5
    EXPECT_NEAR(w.physics.raycast({0, 2, 0}, {0, -1, 0})->distance, 0.5f, 1e-5);

    GameObject* holder = w.object("Holder", {0, 0, 0});
    tile->setParent(holder);
    // The tile's centre goes from y = 1 to 0 and its top from 1.5 to 0.5, so the ray from 2
    // travels 1.5.
    holder->setPosition({0, -1, 0});  // moving the parent moves the tile
    EXPECT_NEAR(w.physics.raycast({0, 2, 0}, {0, -1, 0})->distance, 1.5f, 1e-5);

    // The tile's centre is at y = 0 now, so a height of 3 reaches 1.5 above it.
    tile->getComponent<BoxCollider>()->size = {1, 3, 1};  // top at 1.5 again
    EXPECT_NEAR(w.physics.raycast({0, 2, 0}, {0, -1, 0})->distance, 0.5f, 1e-5);

    tile->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 2, 0}, {0, -1, 0})), "Floor");
    tile->getComponent<BoxCollider>()->setEnabled(true);
    holder->setActive(false);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 2, 0}, {0, -1, 0})), "Floor");
    holder->setActive(true);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 2, 0}, {0, -1, 0})), "Tile");
    // Destroying the holder takes its child tile along, and the next ray must see that at once,
    // with no frame run between.
    w.scene->destroy(holder);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 2, 0}, {0, -1, 0})), "Floor");
}

TEST_F(Rays, EqualDistancesGoToTheFirstRegistered) {
    // Same place and size as the Tile from SetUp(), so both tops are 2 away. The Tile was added
    // first and must win the tie.
    GameObject* twin = w.object("Twin", {0, -0.5f, 0});
    w.box(twin);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 2, 0}, {0, -1, 0})), "Tile");
}

TEST_F(Rays, GameCodeCastsThroughTheScene) {
    EXPECT_TRUE(Physics::raycast(*w.scene, {0, 2, 0}, {0, -1, 0}, 2.5f));
    auto hit = Physics::raycast(*w.scene, {5, 0.5f, 0}, {-1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Trigger");

    Scene bare;  // no physics service: nothing is ever hit
    EXPECT_FALSE(Physics::raycast(bare, {0, 2, 0}, {0, -1, 0}, 2.5f));
    EXPECT_FALSE(Physics::raycast(bare, {0, 2, 0}, {0, -1, 0}));
}

}  // namespace
