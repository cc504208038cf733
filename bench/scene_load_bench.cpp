// Loading a level as the game does: the block scene (its 33 levels built
// from their boards, each with its par), a paint level and the classic
// scene (its six courses laid from their lines), from the repository's data
// folder into the one test world, through the real loader and expanders.
// Run from the repository's top folder or a folder below it, or name the
// data folder in TUMBLE_DATA (to time two trees' scenes against each other).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "support/scene_world.h"

using namespace tumble;

namespace {

std::filesystem::path dataDir() {
    if (const char* given = std::getenv("TUMBLE_DATA")) return given;
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_regular_file(dir / "scenes" / "games.json")) return dir;
        if (dir == dir.parent_path()) break;
    }
    return ".";
}

// `first`: each load is the run's first, as when the program starts, with a
// loader of its own; otherwise one loader serves every load, as in a run
// that goes from scene to scene.
void Load(benchmark::State& state, const std::string& name, bool first) {
    TypeRegistry registry;
    registerAllTypes(registry);
    auto loader = std::make_unique<JsonSceneLoader>(dataDir(), registry);
    registerExpanders(*loader);
    for (auto _ : state) {
        state.PauseTiming();
        if (first) {
            loader = std::make_unique<JsonSceneLoader>(dataDir(), registry);
            registerExpanders(*loader);
        }
        auto world = std::make_unique<testsupport::TestWorld>(testsupport::Trace::Off);
        state.ResumeTiming();
        std::string error;
        world->scene->beginLoad();
        bool ok = loader->build(*world->scene, name, error);
        world->scene->endLoad();
        benchmark::DoNotOptimize(world->scene->roots().size());
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

void FirstLoad(benchmark::State& state, const std::string& name) { Load(state, name, true); }
void LoadAgain(benchmark::State& state, const std::string& name) { Load(state, name, false); }

BENCHMARK_CAPTURE(FirstLoad, Block, std::string("block"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstLoad, PaintLevel24, std::string("Level24"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstLoad, Classic, std::string("classic"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAgain, Block, std::string("block"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAgain, PaintLevel24, std::string("Level24"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAgain, Classic, std::string("classic"))->Unit(benchmark::kMillisecond);

}  // namespace
