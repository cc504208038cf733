// The rolling block on the fixture board of tests/rolling: one 0.02 s frame
// with an arrow key held, which runs one fixed step (the block's input poll,
// then Bullet) and one step of the roll under way. The key flips between Up
// and Down at each completion, so the block rocks in place on the board.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "rolling/player.h"
#include "support/scene_world.h"

using namespace tumble;

namespace {

void BlockPollAndRollFrame(benchmark::State& state) {
    const auto board = std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "rolling" / "board.json";
    TypeRegistry registry;
    registerAllTypes(registry);
    testsupport::TestWorld world(testsupport::Trace::Off);
    std::string error;
    if (!world.loadFile(board, registry, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Scene& scene = *world.scene;
    Player* player = scene.find("Block")->getComponent<Player>();

    FrameInput input;
    Key key = Key::Up;
    input.pressKey(key);
    scene.setInput(input);
    scene.frame(Scene::kFixedStep);
    bool wasReady = player->readyTurn;
    std::int64_t rolls = 0;
    for (auto _ : state) {
        if (player->readyTurn && !wasReady) {
            ++rolls;
            input.releaseKey(key);
            key = key == Key::Up ? Key::Down : Key::Up;
            input.pressKey(key);
            scene.setInput(input);
        }
        wasReady = player->readyTurn;
        scene.frame(Scene::kFixedStep);
    }
    // About one roll per 10 frames at the board's speed 9: the frames measured are rolling ones.
    state.counters["framesPerRoll"] =
        rolls ? static_cast<double>(state.iterations()) / static_cast<double>(rolls) : 0.0;
}
BENCHMARK(BlockPollAndRollFrame)->Unit(benchmark::kMicrosecond);

// The same rocking on the game's own block scene, level 1, with everything
// it runs around the block: the screens, the HUD's moves and par, undo, the
// effects. A frame is a 1/60 s one, as the window runs them.
void BlockSceneRollingFrame(benchmark::State& state) {
    const auto data = std::filesystem::path(__FILE__).parent_path().parent_path();
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(data, registry);
    registerExpanders(loader);
    testsupport::TestWorld world(testsupport::Trace::Off);
    Scene& scene = *world.scene;
    std::string error;
    scene.beginLoad();
    bool ok = loader.build(scene, "block", error);
    scene.endLoad();
    GameObject* play = ok ? scene.find("Canvas/Menu/Play") : nullptr;
    GameObject* first = ok ? scene.find("Canvas/LevelSelection/1") : nullptr;
    GameObject* block = ok ? scene.find("Block") : nullptr;
    Player* player = block ? block->getComponent<Player>() : nullptr;
    if (!play || !first || !player) {
        state.SkipWithError(ok ? "the block scene lacks its Play or level 1 button or its Block" : error.c_str());
        return;
    }
    world.frames(3);
    scene.press(*play);
    world.frames(2);
    scene.press(*first);
    world.frames(5);

    Key key = Key::Up;
    world.input.pressKey(key);
    bool wasReady = player->readyTurn;
    std::int64_t rolls = 0;
    for (auto _ : state) {
        if (player->readyTurn && !wasReady) {
            ++rolls;
            world.input.releaseKey(key);
            key = key == Key::Up ? Key::Down : Key::Up;
            world.input.pressKey(key);
        }
        wasReady = player->readyTurn;
        world.frame();
    }
    state.counters["framesPerRoll"] =
        rolls ? static_cast<double>(state.iterations()) / static_cast<double>(rolls) : 0.0;
}
BENCHMARK(BlockSceneRollingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
