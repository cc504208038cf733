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

}  // namespace
