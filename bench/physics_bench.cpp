// Physics: one fixed step of a level-sized board with the block moving
// through its kill volumes (goal: under 100 us), and a bounded ray against
// that board (goal: under 5 us). Both include re-reading every collider's
// transform, as the real step and query do.

#include <benchmark/benchmark.h>

#include "physics/physics_scene.h"

using namespace tumble;

namespace {

// 300 solid tiles, 60 kill volumes, one kinematic block sliding along the
// row of kill volumes in front of the board, so pairs enter, stay and exit.
void BM_PhysicsStepBoard(benchmark::State& state) {
    physics_test::World w;
    GameObject* block = physics_test::buildBoard(w);
    float x = -1;
    for (auto _ : state) {
        block->setPosition({x, 1, -1});
        x = x > 20 ? -1 : x + 0.1f;
        // A whole fixed step as the scene runs it: the pre-hook contacts, the
        // step, the step's contacts.
        w.step();
    }
    state.counters["pairs"] = double(w.scene->contacts().pairs());
}
BENCHMARK(BM_PhysicsStepBoard);

// The same board with the block falling: the dynamics world is stepped too.
void BM_PhysicsStepBoardFalling(benchmark::State& state) {
    physics_test::World w;
    GameObject* block = physics_test::buildBoard(w);
    auto* body = block->getComponent<RigidBody>();
    body->setKinematic(false);
    int n = 0;
    for (auto _ : state) {
        if (++n == 100) {  // back on top every two seconds of game time
            n = 0;
            block->setPosition({5, 4, 5});
        }
        w.step();
    }
}
BENCHMARK(BM_PhysicsStepBoardFalling);

// A bounded ray down onto a tile, as a probe under the block would cast it.
void BM_BoundedRayOnBoard(benchmark::State& state) {
    physics_test::World w;
    physics_test::buildBoard(w);
    w.step();
    int i = 0;
    for (auto _ : state) {
        float x = float(i % 20), z = float(i / 20 % 15);
        ++i;
        benchmark::DoNotOptimize(w.physics.raycast({x + 0.3f, 0.5f, z}, {0, -1, 0}, 1.0f));
    }
}
BENCHMARK(BM_BoundedRayOnBoard);

// A square board of side x side solid tiles with a ring of kill volumes,
// and a kinematic block sliding over it, one fixed step an iteration: a
// level of 36 tiles against one of 10,000 (the largest a board file holds),
// so the cost a step of what does not move shows.
void BM_PhysicsStepSquareBoard(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    physics_test::World w;
    GameObject* board = w.object("Board");
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) w.box(w.object("Tile", {float(x), -0.1f, float(z)}, board), {1, 0.2f, 1});
    for (int i = -1; i <= side; ++i)
        for (Vec3 at : {Vec3{float(i), 0.5f, -1}, Vec3{float(i), 0.5f, float(side)}, Vec3{-1, 0.5f, float(i)},
                        Vec3{float(side), 0.5f, float(i)}})
            w.box(w.object("Kill", at, board), {0.9f, 1, 0.9f}, true);
    GameObject* block = w.object("Block", {0, 1, 0});
    w.body(block, true);
    w.box(block, {1, 2, 1});
    w.step();
    float x = -1;
    for (auto _ : state) {
        block->setPosition({x, 1, float(side / 2)});
        x = x > float(side) ? -1 : x + 0.1f;
        w.step();
    }
    state.counters["colliders"] = double(side * side + 4 * (side + 2));
}
BENCHMARK(BM_PhysicsStepSquareBoard)->Arg(6)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
