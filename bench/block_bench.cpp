// The rolling block on the fixture board of tests/rolling: one 0.02 s frame
// with an arrow key held, which runs one fixed step (the block's input poll,
// then Bullet) and one step of the roll under way. The key flips between Up
// and Down at each completion, so the block rocks in place on the board.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/app.h"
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

}  // namespace
