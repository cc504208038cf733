// Ray tests: bounded (hit or not) and unbounded (first hit), against the
// transforms of this moment.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <string>

#include "physics_scene.h"
#include "support/test_world.h"

using namespace tumble;

namespace {

// Builds a small world of boxes, a sphere and a trigger, casts rays into it and compares the name
// of the collider met and the distance to it. The fixture makes its world anew before each test,
// so a test may move, switch off or destroy objects without disturbing the others. Its tests run
// no physics step: a ray has to see the pose, size and active state set on the line before. The
// query tree test instead builds its own world and steps it, because it also compares rays with
// the contacts a moving probe reports.
class Rays : public ::testing::Test {
protected:
    // The distances in the tests are worked out from these poses, so moving an object here means
    // working them out again.
    void SetUp() override {
        w.box(w.object("Tile", {0, -0.5f, 0}));                     // top at y = 0
        // Lies under the tile so that a downward ray still has something to meet when the tile is
        // skipped, switched off or destroyed.
        w.box(w.object("Floor", {0, -5.5f, 0}), {20, 1, 20});       // top at y = -5
        w.box(w.object("Trigger", {3, 0.5f, 0}), {1, 1, 1}, true);  // x from 2.5 to 3.5
        w.sphere(w.object("Ball", {0, 0.5f, 5}), 0.5f);
        GameObject* turned = w.object("Turned", {-3, 0.5f, 0});
        turned->setEulerAngles({0, 45, 0});
        w.box(turned);
        // Scale 2 on a unit box gives faces at z = -6 and z = -4, which the rays along z below
        // measure to.
        GameObject* big = w.object("Big", {0, 0.5f, -5});
        big->setLocalScale({2, 2, 2});
        w.box(big);
    }
    // An empty result becomes "nothing", so hits and misses can be compared in the same way and no
    // empty optional is dereferenced.
    std::string nameOf(const std::optional<RayHit>& hit) {
        return hit ? hit->collider->gameObject().name() : "nothing";
    }
    physics_test::World w;
};

// Distances are in world units along the ray, whatever the length of the direction: {0, -3, 0}
// from y = 2 still gives 2. For the sphere met 0.3 off centre, half the chord is sqrt(0.25 - 0.09)
// = 0.4, so the hit comes at 3 - 0.4. The box turned 45 degrees points an edge at the ray,
// sqrt(0.5) from its centre instead of 0.5.
TEST_F(Rays, FirstHitGivesDistanceAndCollider) {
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
        // The distance given for a "nothing" row is a filler and is not compared.
        if (hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-5);
        }
    }
}

TEST_F(Rays, BoundedRayHitsOnlyWithinItsLength) {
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
    // The holder still stands at the origin, so the tile stays at y = 1; lowering the holder by 1
    // then puts the tile's top at 0.5, which is 1.5 below the ray's origin.
    tile->setParent(holder);
    holder->setPosition({0, -1, 0});  // moving the parent moves the tile
    EXPECT_NEAR(w.physics.raycast({0, 2, 0}, {0, -1, 0})->distance, 1.5f, 1e-5);

    // The box grows both ways from its centre at y = 0, so a height of 3 reaches up to 1.5.
    tile->getComponent<BoxCollider>()->size = {1, 3, 1};  // top at 1.5 again
    EXPECT_NEAR(w.physics.raycast({0, 2, 0}, {0, -1, 0})->distance, 0.5f, 1e-5);

    tile->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 2, 0}, {0, -1, 0})), "Floor");
    tile->getComponent<BoxCollider>()->setEnabled(true);
    // Deactivating the parent must hide the child's collider too, though the collider itself is
    // still enabled.
    holder->setActive(false);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 2, 0}, {0, -1, 0})), "Floor");
    holder->setActive(true);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 2, 0}, {0, -1, 0})), "Tile");
    // No frame runs between this and the next ray, so the destroyed tile has to be out of reach at
    // once.
    w.scene->destroy(holder);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 2, 0}, {0, -1, 0})), "Floor");
}

// The twin shares the tile's pose, so both tops lie at distance 2; the tile wins because SetUp
// registered it earlier.
TEST_F(Rays, EqualDistancesGoToTheFirstRegistered) {
    GameObject* twin = w.object("Twin", {0, -0.5f, 0});
    w.box(twin);
    EXPECT_EQ(nameOf(w.physics.raycast({0, 2, 0}, {0, -1, 0})), "Tile");
}

// Colliders that move leave the query tree for a short list, and the ones
// moved longest ago go back: a row of 48 triggers (more than that list
// holds) carried by their parent, one at a time by hand, then left still,
// must each be found where it is now by a ray and by a probe's contacts,
// and nowhere else.
TEST(QueryTree, MovedCollidersAreFoundWhereTheyAreNow) {
    physics_test::World w;
    constexpr int kRow = 48;
    GameObject* row = w.object("Row");
    std::vector<GameObject*> cells;
    for (int i = 0; i < kRow; ++i) {
        // Cells are 1 wide and 2 apart, so the gaps keep a ray or the half-unit probe at one cell
        // from meeting its neighbour.
        cells.push_back(w.object("Cell" + std::to_string(i), {float(i) * 2, 0, 0}, row));
        w.box(cells.back(), {1, 1, 1}, true);
    }
    // Height 50 keeps the probe clear of the cells and above the rays, which start 5 over a cell
    // and go down.
    GameObject* probe = w.object("Probe", {0, 50, 0});
    w.box(probe, {0.5f, 0.5f, 0.5f});
    // The cells are triggers without a body, so the probe has to bring the body that a contact
    // pair needs.
    w.body(probe, true);
    std::vector<std::string> journal;
    w.contacts(probe, journal);
    w.step();
    // Takes the offset the whole row should have by now, and tests each cell in turn by ray and by
    // contact.
    const auto check = [&](const char* when, Vec3 offset) {
        for (int i = 0; i < kRow; ++i) {
            SCOPED_TRACE(std::string(when) + ", cell " + std::to_string(i));
            Vec3 at = cells[i]->position();
            testsupport::expectNear(at, Vec3{float(i) * 2, 0, 0} + offset, 1e-5f);
            auto hit = w.physics.raycast(at + Vec3{0, 5, 0}, {0, -1, 0});
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider->gameObject().name(), cells[i]->name());
            EXPECT_FALSE(w.physics.raycast(at + Vec3{0, 5, 3}, {0, -1, 0}, 10)) << "found where it no longer is";
            journal.clear();
            // The journal is emptied before each move, so the step must yield exactly one line: an
            // enter for this cell and no other. Sending the probe back up ends the contact, which
            // leaves the next cell a fresh start.
            probe->setPosition(at);
            w.step();
            EXPECT_EQ(journal, std::vector<std::string>{"Probe: enter " + cells[i]->name()});
            journal.clear();
            probe->setPosition({0, 50, 0});
            w.step();
            EXPECT_EQ(journal, std::vector<std::string>{"Probe: exit " + cells[i]->name()});
        }
    };
    check("as built", {});
    row->setPosition({0, 0, 3});  // every cell moves with its parent
    check("carried by the parent", {0, 0, 3});
    // Adds 3 to the z = 3 the cells got from their parent, hence the expected 6.
    for (int i = 0; i < kRow; ++i) cells[i]->setPosition(cells[i]->position() + Vec3{0, 0, 3});
    check("moved one by one", {0, 0, 6});
    // Every second cell goes off and on again with no step between, and must be found just as
    // before.
    for (int i = 0; i < kRow; i += 2) cells[i]->setActive(false);
    for (int i = 0; i < kRow; i += 2) cells[i]->setActive(true);
    check("switched off and on", {0, 0, 6});
}

// The static calls take the scene and should give what the world's own raycast gives: the tile at
// distance 2 lies within the length of 2.5, and the trigger is met from the side.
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
