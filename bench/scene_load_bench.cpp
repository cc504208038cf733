// Loading a level as the game does: the block scene (its 33 levels built
// from their boards, each with its par), a paint level and the classic
// scene (its six courses laid from their lines), from the repository's data
// folder into the one test world, through the real loader and expanders;
// and the parts of a start that every run pays: making the physics world,
// finding the boards' files in the data folder, reading the boards, and
// freeing the block scene at the end.
// Run from the repository's top folder or a folder below it, or name the
// data folder in TUMBLE_DATA (to time two trees' scenes against each other).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "boards/board_file.h"
#include "boards/board_text.h"
#include "platform/bullet_physics.h"
#include "platform/json_scene_loader.h"
#include "runtime/expander.h"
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

// The block scene's end: every object and component freed, their
// listeners and hooks dropped (the load itself is not timed).
void FreeBlockScene(benchmark::State& state) {
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(dataDir(), registry);
    registerExpanders(loader);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<testsupport::TestWorld>(testsupport::Trace::Off);
        std::string error;
        world->scene->beginLoad();
        bool ok = loader.build(*world->scene, "block", error);
        world->scene->endLoad();
        state.ResumeTiming();
        world.reset();
        if (!ok) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(FreeBlockScene)->Unit(benchmark::kMillisecond);

// The physics world every run makes before its first scene.
void MakePhysicsWorld(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(std::make_unique<BulletPhysics>());
}
BENCHMARK(MakePhysicsWorld)->Unit(benchmark::kMicrosecond);

std::vector<std::string> blockBoards() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dataDir() / "levels" / "block"))
        if (e.path().extension() == ".txt") names.push_back("levels/block/" + e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Finding each block board's file inside the data folder (links looked
// through): Arg 1 as a load does, its folders remembered; Arg 0 each path afresh.
void FindBoardFiles(benchmark::State& state) {
    const auto names = blockBoards();
    const auto dir = dataDir();
    for (auto _ : state) {
        DataPaths load;
        for (const std::string& name : names) {
            std::filesystem::path file;
            std::string error;
            bool ok = state.range(0) ? load.resolve(dir, name, file, error) : dataFile(dir, name, file, error);
            benchmark::DoNotOptimize(ok);
        }
    }
}
BENCHMARK(FindBoardFiles)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Parsing every block board from its text (read once, outside the loop).
void ParseBlockBoards(benchmark::State& state) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const std::string& name : blockBoards()) {
        std::string text, error;
        if (!board::readText(dataDir() / name, name, text, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        texts.emplace_back(name, std::move(text));
    }
    for (auto _ : state)
        for (const auto& [name, text] : texts) {
            board::Board b;
            std::string error;
            benchmark::DoNotOptimize(board::parseBoard(text, name, b, error));
        }
}
BENCHMARK(ParseBlockBoards)->Unit(benchmark::kMicrosecond);

BENCHMARK_CAPTURE(FirstLoad, Block, std::string("block"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstLoad, PaintLevel24, std::string("Level24"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FirstLoad, Classic, std::string("classic"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAgain, Block, std::string("block"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAgain, PaintLevel24, std::string("Level24"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadAgain, Classic, std::string("classic"))->Unit(benchmark::kMillisecond);

}  // namespace
