#pragma once
// The one scene on the real backends, for the tests and the benchmarks: Bullet,
// the Tweener and an in-memory store unless the caller brings its own, a trace
// that keeps every event (or none, for benchmarks), an input that carries over
// from frame to frame, and the frame stepping and trace queries they share.
// Header only and free of gtest: each test folder is a binary of its own, and
// the benchmarks build on it too. test_world.h adds the gtest checks.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/bullet_physics.h"
#include "platform/json_scene_loader.h"
#include "runtime/memory_store.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"
#include "support/recording_trace.h"

namespace testsupport {

// Whether the scene writes to the world's trace. Benchmarks run without one,
// as a headless run without --trace does: recording would add to what they time.
enum class Trace { Kept, Off };

constexpr float kFrame = 1.0f / 60.0f;

// One frame of `dt` seconds of `scene` with `input`; the per-frame edges
// clear after it. For scenes of a run's own (a session, a fuzzed file) as
// much as for the world's.
inline void stepFrame(tumble::Scene& scene, tumble::FrameInput& input, float dt = kFrame) {
    scene.setInput(input);
    scene.frame(dt);
    input = input.carriedOver();
}

class TestWorld {
public:
    static constexpr float kFrame = testsupport::kFrame;

    // `store` replaces the in-memory store (a recording one, say).
    explicit TestWorld(std::unique_ptr<tumble::ProgressStore> store = nullptr, Trace mode = Trace::Kept)
        : traced(mode),
          storage(store ? std::move(store) : std::make_unique<tumble::MemoryStore>()),
          scene(std::make_unique<tumble::Scene>(services())) {}
    explicit TestWorld(Trace mode) : TestWorld(nullptr, mode) {}
    virtual ~TestWorld() { scene.reset(); }  // its objects unregister from the backends
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    tumble::Services services() {
        tumble::Services s;
        s.trace = traced == Trace::Kept ? &trace : nullptr;
        s.physics = &physics;
        s.tweens = &tweens;
        s.store = storage.get();
        return s;
    }

    // Builds a scene file (its references resolved against its own folder)
    // into the scene as one load; false with the loader's message.
    bool loadFile(const std::filesystem::path& file, const tumble::TypeRegistry& registry, std::string& error) {
        tumble::JsonSceneLoader loader(file.parent_path(), registry);
        scene->beginLoad();
        bool ok = loader.buildFile(*scene, file, error);
        scene->endLoad();
        return ok;
    }

    // --- frames ---------------------------------------------------------------
    // One frame of `frameStep` seconds with `input`; the per-frame edges clear after it.
    void frame() { stepFrame(*scene, input, frameStep); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Exactly one fixed step, whatever `frameStep` is.
    void fixedStep() { stepFrame(*scene, input, tumble::Scene::kFixedStep); }
    // Runs frames until `done()` holds, at most `limit`; returns how many ran
    // (limit + 1 when it never held).
    template <class Done>
    int runUntil(Done done, int limit = 600) {
        for (int n = 1; n <= limit; ++n) {
            frame();
            if (done()) return n;
        }
        return limit + 1;
    }
    // Runs frames until `seconds` of scene time have passed.
    void runFor(double seconds) {
        double until = scene->time() + seconds;
        while (scene->time() + 1e-9 < until) frame();
    }

    // --- the trace ------------------------------------------------------------
    // Frames (in order) of trace lines of this kind and text.
    std::vector<std::int64_t> framesOf(const std::string& kind, const std::string& text) const {
        std::vector<std::int64_t> out;
        for (const TraceLine& l : trace.lines)
            if (l.kind == kind && l.text == text) out.push_back(l.frame);
        return out;
    }
    int count(const std::string& kind, const std::string& text) const {
        return static_cast<int>(framesOf(kind, text).size());
    }
    // The texts of every line of this kind, in order.
    std::vector<std::string> lines(const std::string& kind) const {
        std::vector<std::string> out;
        for (const TraceLine& l : trace.lines)
            if (l.kind == kind) out.push_back(l.text);
        return out;
    }
    // Whether a log line contains `part`.
    bool logged(const std::string& part) const {
        for (const TraceLine& l : trace.lines)
            if (l.kind == "log" && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    // Declared in this order: `traced` first (the scene's services read it),
    // and the scene goes before the backends it uses.
    Trace traced;
    RecordingTrace trace;
    tumble::BulletPhysics physics;
    tumble::Tweener tweens;
    std::unique_ptr<tumble::ProgressStore> storage;
    std::unique_ptr<tumble::Scene> scene;
    tumble::FrameInput input;
    float frameStep = kFrame;  // seconds
};

}  // namespace testsupport
