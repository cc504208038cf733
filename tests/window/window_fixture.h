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
#include "platform/widget_layout.h"
#include "runtime/scene.h"
#include "support/recording_trace.h"
#include "support/temp_path.h"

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
    // A look of the fixture's own: a ring on a box's top.
    Look ring;
    ring.surface.decal.shapes[0] = {DecalShape::Kind::Circle, 0.3f, 0.3f, 0.06f, 0};
    registry.addLook("fixture-ring", ring);
}

using testsupport::RecordingTrace;

// A left-button mouse event (down, up, or a motion with the button held) at
// window point w, pushed as SDL would deliver it.
inline void pushMouseEvent(SDL_Window* target, Uint32 type, SDL_Point w) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = w.x;
        e.motion.y = w.y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = w.x;
        e.button.y = w.y;
    }
    e.button.windowID = SDL_GetWindowID(target);
    SDL_PushEvent(&e);
}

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

// A real window and a session of the program on it, with its progress in a
// temporary file of its own (removed at the end) and its trace kept.
struct SessionWindow {
    Window window;
    RecordingTrace trace;
    std::unique_ptr<Session> session;
    std::filesystem::path store;
    std::string error;

    SessionWindow() = default;
    SessionWindow(const SessionWindow&) = delete;
    SessionWindow& operator=(const SessionWindow&) = delete;
    ~SessionWindow() {
        session.reset();
        window.close();
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + suffix, ec);
    }

    Scene& scene() { return *session->scene; }
    // One 1/60 s frame through the window: its events, the scene, the picture.
    bool frame() { return window.pumpFrame(scene(), 1.0f / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

protected:
    // False (with `error`) when no window can be opened or the session fails.
    bool start(WindowOptions options, AppOptions app, const std::filesystem::path& dataDir,
               const std::string& storeName, const Extension& extend = {}) {
        options.vsync = false;
        if (!window.open(options, error)) return false;
        store = testsupport::uniqueTempPath("tumble-" + storeName, ".sqlite");
        app.store = store.string();
        session = std::make_unique<Session>();
        std::ostringstream err;
        if (openSession(app, dataDir, &trace, err, *session, extend) != kExitOk) {
            error = err.str();
            return false;
        }
        return true;
    }
};

// A real window on one of the fixture scenes, driven frame by frame.
struct Harness : SessionWindow {
    bool open(const std::string& scene, int width = 360, int height = 640, int samples = 4,
              bool copyChangedPart = true) {
        WindowOptions options;
        options.samples = samples;
        options.copyChangedPart = copyChangedPart;
        options.width = width;
        options.height = height;
        AppOptions app;
        app.scene = scene;
        return start(options, app, kData, "window-" + scene,
                     [](TypeRegistry& r, JsonSceneLoader&) { registerTypes(r); });
    }
};

// A real window on one of the program's games (the data folder of the
// repository), with SDL events pushed as a mouse, a keyboard or a finger.
struct GameWindow : SessionWindow {
    bool open(const std::string& game, const std::filesystem::path& dataDir, int width = 360, int height = 640) {
        WindowOptions options;
        options.width = width;
        options.height = height;
        AppOptions app;
        app.game = game;
        return start(options, app, dataDir, game + "-window");
    }
    Vec2 middle() const { return {float(window.drawableWidth()) / 2, float(window.drawableHeight()) / 2}; }
    // Drawable pixels (y up) to window points (y down).
    SDL_Point toWindow(Vec2 p) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window.sdlWindow(), &ww, &wh);
        return {int(p.x * float(ww) / float(window.drawableWidth())),
                int((float(window.drawableHeight()) - p.y) * float(wh) / float(window.drawableHeight()))};
    }
    void mouse(Uint32 type, Vec2 p) { pushMouseEvent(window.sdlWindow(), type, toWindow(p)); }
    // Presses the button on `path` with the mouse, down and up over its centre.
    bool click(const std::string& path) {
        PixelRect r;
        GameObject* o = scene().find(path);
        if (!o || !widgetRect(*o, float(window.drawableWidth()), float(window.drawableHeight()), r)) return false;
        mouse(SDL_MOUSEBUTTONDOWN, r.center());
        frames(2);
        mouse(SDL_MOUSEBUTTONUP, r.center());
        frames(3);
        return true;
    }
    void key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(window.sdlWindow());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&e);
    }
    // Taps the button on `path` with a finger, down and up over its centre.
    bool tap(const std::string& path) {
        PixelRect r;
        GameObject* o = scene().find(path);
        const float w = float(window.drawableWidth()), h = float(window.drawableHeight());
        if (!o || !widgetRect(*o, w, h, r)) return false;
        const Vec2 c = r.center();
        finger(SDL_FINGERDOWN, c.x / w, 1 - c.y / h);
        frames(2);
        finger(SDL_FINGERUP, c.x / w, 1 - c.y / h);
        frames(3);
        return true;
    }
    // x and y are fractions of the window, y down.
    void finger(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = 1;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
        SDL_PushEvent(&e);
    }
};

}  // namespace window_fixture

// In a test case: opens the harness or window (the arguments after it go to
// its open()), skipping the case where no window can be opened at all and
// failing it on any other error.
#define OPEN_OR_SKIP(harness, ...)                                                          \
    do {                                                                                    \
        if (!(harness).open(__VA_ARGS__)) {                                                 \
            if ((harness).error.find("cannot open a window") != std::string::npos) {        \
                GTEST_SKIP() << "no display: " << (harness).error;                          \
            }                                                                               \
            FAIL() << (harness).error;                                                      \
        }                                                                                   \
    } while (0)
