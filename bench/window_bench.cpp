// The window's drawing cost: building and submitting one frame's draw calls
// (CPU), and the whole frame with the software rasteriser finishing it.
// Needs a display: run under xvfb-run.

#include <benchmark/benchmark.h>

#include <epoxy/gl.h>

#include "runtime/visual.h"
#include "window/window_fixture.h"

using namespace tumble;

namespace {

// A grid of extra tiles, to see how the cost grows with the board; in the
// look `mark` names, if any.
void addTiles(Scene& scene, int count, const std::string& mark = "") {
    GameObject* parent = scene.createObject("Extra");
    for (int i = 0; i < count; ++i) {
        GameObject* t = scene.createObject("T" + std::to_string(i), parent);
        t->setLocalPosition({float(i % 20) - 10, -0.1f, float(i / 20) - 10});
        auto* v = t->addComponent<Visual>();
        v->size = {0.96f, 0.2f, 0.96f};
        v->color = {0.6f, 0.65f, 0.7f, 1};
        v->mark = mark;
    }
}

void drawFrames(benchmark::State& state, bool finish) {
    window_fixture::Harness h;
    if (!h.open("board", 540, 960, int(state.range(1)))) {
        state.SkipWithError(h.error.c_str());
        return;
    }
    addTiles(h.scene(), int(state.range(0)));
    h.frames(2);
    for (auto _ : state) {
        h.window.draw(h.scene());
        if (finish) glFinish();
    }
    state.counters["shapes"] = h.window.drawStats().instances;
    state.counters["drawCalls"] = h.window.drawStats().drawCalls;
}

// Walk the scene, upload instances, issue the draw calls: the CPU side of a frame.
void BM_WindowDrawSubmit(benchmark::State& state) { drawFrames(state, false); }
BENCHMARK(BM_WindowDrawSubmit)->ArgsProduct({{0, 400}, {4, 0}})->ArgNames({"tiles", "msaa"})->Unit(benchmark::kMicrosecond);

// The same, waiting for the (software) GPU to finish the picture.
void BM_WindowDrawFinished(benchmark::State& state) { drawFrames(state, true); }
BENCHMARK(BM_WindowDrawFinished)->ArgsProduct({{0, 400}, {4}})->ArgNames({"tiles", "msaa"})->Unit(benchmark::kMillisecond)->UseRealTime();

// Only our side of the CPU work: walking the scene into the instance list.
void prepareFrames(benchmark::State& state, const std::string& mark) {
    Scene scene;
    LookTable looks;
    Look ring;
    ring.surface.decal.shapes[0] = {DecalShape::Kind::Circle, 0.3f, 0.3f, 0.05f, 0};
    looks.add("ring", ring);
    scene.setLooks(&looks);
    GameObject* camera = scene.createObject("Camera");
    camera->addComponent<Camera>();
    addTiles(scene, int(state.range(0)), mark);
    GlRenderer renderer;  // prepare() needs no GL context
    for (auto _ : state) renderer.prepare(scene);
}
void BM_RendererPrepare(benchmark::State& state) { prepareFrames(state, ""); }
BENCHMARK(BM_RendererPrepare)->Arg(11)->Arg(400)->Unit(benchmark::kMicrosecond);
// The same with every tile in a look with a decal.
void BM_RendererPrepareLooks(benchmark::State& state) { prepareFrames(state, "ring"); }
BENCHMARK(BM_RendererPrepareLooks)->Arg(11)->Arg(400)->Unit(benchmark::kMicrosecond);

// A whole frame: events, scene frame, draw, present.
void BM_WindowFrame(benchmark::State& state) {
    window_fixture::Harness h;
    if (!h.open("board", 540, 960)) {
        state.SkipWithError(h.error.c_str());
        return;
    }
    h.frames(2);
    for (auto _ : state) {
        h.frame();
        glFinish();
    }
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
