#pragma once
// Fixture components for the window tests and the window benchmark, and a
// helper that opens a real window on the fixture scenes in data/.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app.h"
#include "app/session.h"
#include "platform/sdl_window.h"
#include "runtime/scene.h"

namespace window_fixture {

using namespace tumble;

#ifdef TUMBLE_TEST_DIR
inline const std::filesystem::path kData = std::filesystem::path(TUMBLE_TEST_DIR) / "data";
#else
// The benchmark finds the fixture scenes next to this header.
inline const std::filesystem::path kData = std::filesystem::path(__FILE__).parent_path() / "data";
#endif

// Moves its object along x while Left or Right is held, 3 units a second.
class Mover : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Mover>("Mover").field("speed", &Mover::speed);
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    float speed = 3;
    void update() override {
        float dx = (input().key(Key::Right) ? 1.0f : 0.0f) - (input().key(Key::Left) ? 1.0f : 0.0f);
        Vec3 p = gameObject().position();
        gameObject().setPosition({p.x + dx * speed * deltaTime(), p.y, p.z});
    }
};

// The button's target: logs "ping" when pressed.
class Clicker : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Clicker>("Clicker").op("Ping", &Clicker::Ping);
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    void Ping() { scene().log("ping"); }
};

// Logs every touch of every frame ("touch ID PHASE X Y") and the pointer's edges.
class TouchLog : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<TouchLog>("TouchLog");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
    void update() override {
        for (const Touch& t : input().touches) {
            std::ostringstream line;
            line << "touch " << t.id << ' ' << touchPhaseName(t.phase) << ' ' << t.position.x << ' ' << t.position.y;
            scene().log(line.str());
        }
        if (input().pointerWentDown) scene().log("pointer down");
        if (input().pointerWentUp) scene().log("pointer up");
    }
};

inline void registerTypes(TypeRegistry& registry) {
    registry.add(Mover::typeInfo());
    registry.add(Clicker::typeInfo());
    registry.add(TouchLog::typeInfo());
}

// Every trace line, "FRAME KIND TEXT".
class RecordingTrace : public TraceSink {
public:
    void event(std::int64_t frame, std::string_view kind, std::string_view text) override {
        lines.push_back(std::to_string(frame) + ' ' + std::string(kind) + ' ' + std::string(text));
    }
    std::vector<std::string> lines;
};

// While it lives, the window never hears that it lost the focus: window tests
// share one display, and another test's window opening would otherwise
// cancel the touches a test is making.
class KeepFocus {
public:
    KeepFocus() { SDL_SetEventFilter(&KeepFocus::filter, nullptr); }
    ~KeepFocus() { SDL_SetEventFilter(nullptr, nullptr); }
    KeepFocus(const KeepFocus&) = delete;
    KeepFocus& operator=(const KeepFocus&) = delete;

private:
    static int filter(void*, SDL_Event* e) {
        return e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_FOCUS_LOST ? 0 : 1;
    }
};

// A real window on one of the fixture scenes, driven frame by frame.
struct Harness {
    RecordingTrace trace;
    Window window;
    std::unique_ptr<Session> session;
    std::string error;
    std::filesystem::path store;

    // False (with `error`) when no window can be opened or the scene fails.
    bool open(const std::string& scene, int width = 360, int height = 640, int samples = 4) {
        WindowOptions options;
        options.samples = samples;
        options.width = width;
        options.height = height;
        options.vsync = false;
        if (!window.open(options, error)) return false;
        AppOptions app;
        app.scene = scene;
        store = std::filesystem::temp_directory_path() /
                ("tumble-window-" + std::to_string(::getpid()) + "-" + scene + ".sqlite");
        app.store = store.string();
        session = std::make_unique<Session>();
        std::ostringstream err;
        if (openSession(app, kData, &trace, err, *session,
                        [](TypeRegistry& r, JsonSceneLoader&) { registerTypes(r); }) != kExitOk) {
            error = err.str();
            return false;
        }
        return true;
    }
    Scene& scene() { return *session->scene; }
    bool frame() { return window.pumpFrame(scene(), 1.0f / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    ~Harness() {
        session.reset();
        window.close();
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(store.string() + suffix, ec);
    }
};

}  // namespace window_fixture
