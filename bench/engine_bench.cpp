// Engine core: one frame of a busy scene, loading a big scene file, and
// routines started and finished in bulk.

#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "runtime/scene.h"

using namespace tumble;

namespace {

// Times the engine with little else in the way: Spinner and Waiter give the scene an update and a
// coroutine that do almost no work themselves. The update, routine and tag cases build their scene
// once, outside the timed loop. The loading case builds and frees one in each pass, so both ends
// of a scene's life count in its figure.
class Spinner : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Spinner>("Spinner").field("angle", &Spinner::angle);
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    float angle = 0;
    void update() override { angle += deltaTime(); }
};

class Waiter : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Waiter>("Waiter");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    int finished = 0;
    // Suspends once, so a started routine stays pending until a scene frame resumes it and it runs
    // to its end.
    Routine waitOneFrame() {
        co_await nextFrame();
        ++finished;
    }
};

void FrameOf1000UpdatingObjects(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 1000; ++i) scene.createObject("o" + std::to_string(i))->addComponent<Spinner>();
    // An untimed first frame keeps one-off work for new objects out of the figure.
    scene.frame(1 / 60.f);
    for (auto _ : state) scene.frame(1 / 60.f);
}
BENCHMARK(FrameOf1000UpdatingObjects)->Unit(benchmark::kMicrosecond);

void Load1000ObjectSceneFile(benchmark::State& state) {
    std::ostringstream text;
    text << "{\"objects\":[";
    for (int i = 0; i < 1000; ++i) {
        if (i) text << ',';
        text << "{\"name\":\"o" << i << "\",\"position\":[" << i << ",0,0],\"tag\":\"T\",\"components\":["
             << "{\"type\":\"Visual\",\"fields\":{\"color\":[0.5,0.5,0.5]}},"
             << "{\"type\":\"BoxCollider\",\"fields\":{\"isTrigger\":true}}]}";
    }
    text << "]}";
    std::string json = text.str();
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(".", registry);
    for (auto _ : state) {
        Scene scene;
        std::string error;
        scene.beginLoad();
        // A failure marks the run as skipped but does not leave the pass, so endLoad still closes
        // what beginLoad opened.
        if (!loader.buildText(scene, json, "bench.json", error)) state.SkipWithError(error.c_str());
        scene.endLoad();
        benchmark::DoNotOptimize(scene.roots().size());
    }
}
BENCHMARK(Load1000ObjectSceneFile)->Unit(benchmark::kMillisecond);

void StartAndFinish10000Routines(benchmark::State& state) {
    Scene scene;
    auto* waiter = scene.createObject("w")->addComponent<Waiter>();
    scene.frame(1 / 60.f);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) waiter->startRoutine(waiter->waitOneFrame());
        scene.frame(1 / 60.f);
    }
    // One frame must finish the whole batch; leftovers would pile up from pass to pass and the
    // figure would no longer cover finishing.
    if (scene.runningRoutines() != 0) state.SkipWithError("routines left running");
}
BENCHMARK(StartAndFinish10000Routines)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The paint game counts its paint tiles each frame with findWithTag: a
// board of tiles under rows, a tenth of them tagged, one query a frame
// while one tagged tile at a time goes (a paint eaten) and the count is
// refilled when none is left.
void FindWithTagOnABoard(benchmark::State& state) {
    // Side 10 gives 100 tiles with 10 tagged; side 100 gives 10,000 with 1,000 tagged.
    const int side = static_cast<int>(state.range(0));
    Scene scene;
    GameObject* board = scene.createObject("Board");
    std::vector<GameObject*> tagged;
    for (int r = 0; r < side; ++r) {
        GameObject* row = scene.createObject("Row", board);
        for (int c = 0; c < side; ++c) {
            GameObject* tile = scene.createObject("Tile", row);
            if ((r * side + c) % 10 == 0) {
                tile->setTag("Die");
                tagged.push_back(tile);
            }
        }
    }
    std::size_t next = 0, found = 0;
    for (auto _ : state) {
        // Each 16th query changes one tile, walking the tagged list: one lap switches tiles off,
        // the next on again. With 10 tagged, query 16 turns off index 1, and query 160 begins the
        // lap that switches on, at index 0.
        if (++next % 16 == 0) tagged[next / 16 % tagged.size()]->setActive(next / 16 / tagged.size() % 2 == 1);
        found = scene.findWithTag("Die").size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(FindWithTagOnABoard)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
