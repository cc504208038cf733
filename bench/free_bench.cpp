// Freeing a level as a scene change does: a square board of side n (tiles and
// kill volumes in a checkerboard, so half the cells carry a collider) built
// on Bullet, then destroyed and freed at the end of a frame. The time per
// cell must stay flat as n grows; the complexity line reads O(N) over cells.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "boards/board_file.h"
#include "rolling/board_expander.h"
#include "runtime/scene.h"
#include "support/scene_world.h"

using namespace tumble;

namespace {

board::Board checkerboard(int side) {
    std::string text = "# name: big\n# teaches: freeing\nboard:\n";
    for (int z = 0; z < side; ++z) {
        for (int x = 0; x < side; ++x) text += (x + z) % 2 || x < 3 ? 'o' : '.';
        text += '\n';
    }
    text[text.find("board:\n") + 7 + 1] = 'S';
    text[text.find("board:\n") + 7 + static_cast<std::size_t>(side) + 2 + 1] = 'H';
    board::Board b;
    std::string error;
    if (!board::parseBoard(text, "bench", b, error)) throw std::runtime_error(error);
    return b;
}

void BM_FreeBoardLevel(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const board::Board b = checkerboard(side);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<testsupport::TestWorld>(testsupport::Trace::Off);
        Scene& scene = *world->scene;
        GameObject* level = scene.createObject("1");
        board::buildLevel(scene, *level, b);
        scene.frame(Scene::kFixedStep);
        state.ResumeTiming();
        scene.destroy(level);
        scene.frame(Scene::kFixedStep);
        state.PauseTiming();
        world->scene.reset();
        state.ResumeTiming();
        // The emptied backends go inside the timed part, as they always have
        // here: the figure stays comparable with older builds.
        world.reset();
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(side) * side);
    state.counters["cells"] = double(side) * side;
}
BENCHMARK(BM_FreeBoardLevel)->RangeMultiplier(2)->Range(16, 100)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
