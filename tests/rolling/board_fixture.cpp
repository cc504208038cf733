/*
 * Loads the fixture board into a fresh world and drives its block for the tests. SetUp runs
 * load(), which fills the world, scene and block pointers that the other helpers rely on. Pointer
 * helpers line their edges up with fixed steps, while rolls and placements move the block itself.
 */
#include "board_fixture.h"

#include <cmath>

#include "app/app.h"

namespace blocktest {

void BoardTest::load() {
    // The old world (scene first, then its backends) goes before the types it was built of.
    world_.reset();
    registry_ = TypeRegistry();
    registerAllTypes(registry_);
    world_ = std::make_unique<testsupport::TestWorld>();
    scene_ = world_->scene.get();
    std::string error;
    ASSERT_TRUE(world_->loadFile(std::string(TUMBLE_TEST_DIR) + "/board.json", registry_, error)) << error;
    // Borrowed from the new scene; pointers from an earlier load died with the old world.
    block_ = object("Block");
    player_ = block_->getComponent<Player>();
    blockBody_ = block_->getComponent<RigidBody>();
    ASSERT_NE(player_, nullptr);
    ASSERT_NE(blockBody_, nullptr);
}

void BoardTest::setSpeed(int speed) { player_->speed = speed; }

void BoardTest::skipToFixedStepFrame() {
    // At 1/60 s a frame runs floor((k + 1) * 5 / 6) - floor(k * 5 / 6) fixed steps.
    std::int64_t k = frameIndex();
    // A frame index divisible by six runs no step: k = 6 gives 35 / 6 = 5 and 30 / 6 = 5. One
    // extra frame is enough, since k = 7 gives 6 against 5.
    if ((k + 1) * 5 / 6 == k * 5 / 6) frame();
}

void BoardTest::releaseAllKeys() {
    for (Key k : {Key::Up, Key::Down, Key::Left, Key::Right}) release(k);
}

void BoardTest::pointerDown(Pixel p) {
    skipToFixedStepFrame();
    input().pressPointer({p.x, p.y});
    frame();
    ASSERT_GT(scene_->stats().fixedSteps, 0);
}

void BoardTest::pointerUp(Pixel p) {
    skipToFixedStepFrame();
    input().releasePointer({p.x, p.y});
    frame();
    ASSERT_GT(scene_->stats().fixedSteps, 0);
}

bool BoardTest::rollWithKey(Key k) {
    hold(k);
    int started = runUntil([&] { return !player_->readyTurn; }, 10);
    // Released before the check, so a roll that never starts leaves no key held.
    release(k);
    if (started > 10) return false;
    return runUntil([&] { return player_->readyTurn; }, 200) <= 200;
}

// The long local x stands vertical, so half of scale 2 puts the centre at 1 and the bottom at y =
// 0.
void BoardTest::placeUpright(float x, float z) {
    block_->setRotation(Quat::euler({0, 0, 90}));
    block_->setPosition({x, 1, z});
}

void BoardTest::placeLyingAlongX(float x, float z) {
    block_->setRotation(Quat::identity());
    block_->setPosition({x, 0.5f, z});
}

void BoardTest::placeLyingAlongZ(float x, float z) {
    block_->setRotation(Quat::euler({0, 90, 0}));
    block_->setPosition({x, 0.5f, z});
}

bool BoardTest::blockFlag(const char* field) const {
    const FieldInfo* f = Player::typeInfo().findField(field);
    EXPECT_NE(f, nullptr) << field;
    return f ? std::get<bool>(f->get(*player_)) : false;
}

float BoardTest::blockFloat(const char* field) const {
    const FieldInfo* f = Player::typeInfo().findField(field);
    EXPECT_NE(f, nullptr) << field;
    return f ? std::get<float>(f->get(*player_)) : 0.0f;
}

GameObject* BoardTest::object(const std::string& path) const {
    GameObject* o = scene_->find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
}

// The absolute value lets opposite directions pass. The tolerance is on the cosine: 1e-3 allows
// about 2.6 degrees.
void expectSameLine(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(std::fabs(Vec3::dot(actual.normalized(), expected.normalized())), 1.0f, tolerance)
        << "axis (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

}  // namespace blocktest
