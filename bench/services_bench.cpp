// Services: one durable progress write and one read on the SQLite store
// (goals: under 5 ms and 50 us), and a frame of 1,000 running tweens
// (goal: under 100 us).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "platform/sqlite_store.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"
#include "support/scene_world.h"
#include "support/temp_path.h"

using namespace tumble;

namespace {

// A store in a fresh temporary folder, removed afterwards.
// (Members go in reverse order: the store closes before its folder goes.)
struct TempStore {
    testsupport::TempDir dir{"tumble-bench"};
    std::unique_ptr<SqliteStore> store = std::make_unique<SqliteStore>(dir.path() / "progress.sqlite", std::cerr);
};

void BM_StoreDurableWrite(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state) temp.store->setInt("Level", ++i);
    state.SetLabel(temp.store->inMemory() ? "in memory!" : "on disk, synchronous=FULL");
}
BENCHMARK(BM_StoreDurableWrite)->Unit(benchmark::kMillisecond);

void BM_StoreDurableStringWrite(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state) temp.store->setString(std::to_string(++i % 100), "1");
}
BENCHMARK(BM_StoreDurableStringWrite)->Unit(benchmark::kMillisecond);

void BM_StoreRead(benchmark::State& state) {
    TempStore temp;
    for (int i = 1; i <= 100; ++i) temp.store->setString(std::to_string(i), "1");
    temp.store->setInt("Level", 7);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(temp.store->getString(std::to_string(++i % 100 + 1)));
        benchmark::DoNotOptimize(temp.store->getInt("Level", 1));
    }
    state.SetLabel("one string and one integer read");
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMicrosecond);

void BM_SaveAfterWrites(benchmark::State& state) {
    TempStore temp;
    for (auto _ : state) {
        temp.store->setString("1", "1");
        temp.store->save();
    }
    state.SetLabel("one write, then a checkpoint");
}
BENCHMARK(BM_SaveAfterWrites)->Unit(benchmark::kMillisecond);

void BM_AdvanceThousandTweens(benchmark::State& state) {
    testsupport::TestWorld world(testsupport::Trace::Off);
    Scene& scene = *world.scene;
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = scene.createObject("o" + std::to_string(i));
        TweenKind kind = static_cast<TweenKind>(i % 3);
        // Long enough never to land while measured.
        startTween(scene, {.target = o, .kind = kind, .to = {.x = 1.0f, .y = 2.0f}, .duration = 1e9f,
                           .ease = i % 2 ? "linear" : "inOutSine"});
    }
    for (auto _ : state) world.tweens.advance(scene, 1 / 60.0f);
    state.SetLabel("moves, scales and turns, a third each");
}
BENCHMARK(BM_AdvanceThousandTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
