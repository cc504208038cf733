// The paint game in a real window (Xvfb in the test script): the menu's Play
// button pressed with the mouse, then the cube rolled by a key, a mouse drag
// and a finger.

#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/widget_layout.h"
#include "runtime/cube_movement.h"
#include "window_fixture.h"

using namespace tumble;

namespace {

const std::filesystem::path kRoot = std::filesystem::path(TUMBLE_TEST_DIR).parent_path().parent_path();

struct PaintWindow {
    Window window;
    window_fixture::RecordingTrace trace;
    std::unique_ptr<Session> session;
    std::filesystem::path store = std::filesystem::temp_directory_path() /
                                  ("tumble-paint-window-" + std::to_string(::getpid()) + ".sqlite");
    std::string error;

    bool open() {
        WindowOptions options;
        options.width = 360;
        options.height = 640;
        options.vsync = false;
        if (!window.open(options, error)) return false;
        AppOptions app;
        app.game = "paint";
        app.store = store.string();
        session = std::make_unique<Session>();
        std::ostringstream err;
        if (openSession(app, kRoot, &trace, err, *session) != kExitOk) {
            error = err.str();
            return false;
        }
        return true;
    }
    Scene& scene() { return *session->scene; }
    void frames(int n) {
        for (int i = 0; i < n; ++i) window.pumpFrame(scene(), 1.0f / 60);
    }
    // Drawable pixels (y up) to window points (y down).
    SDL_Point toWindow(Vec2 p) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window.sdlWindow(), &ww, &wh);
        return {int(p.x * float(ww) / float(window.drawableWidth())),
                int((float(window.drawableHeight()) - p.y) * float(wh) / float(window.drawableHeight()))};
    }
    void mouse(Uint32 type, Vec2 p) {
        SDL_Point w = toWindow(p);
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
        e.button.windowID = SDL_GetWindowID(window.sdlWindow());
        SDL_PushEvent(&e);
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
    ~PaintWindow() {
        session.reset();
        window.close();
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + suffix, ec);
    }
};

TEST(PaintWindow, PlayFromTheMenuThenRollByKeyMouseDragAndFinger) {
    PaintWindow w;
    if (!w.open()) {
        if (w.error.find("cannot open a window") != std::string::npos) GTEST_SKIP() << w.error;
        FAIL() << w.error;
    }
    window_fixture::KeepFocus focus;
    w.frames(2);
    ASSERT_EQ(w.scene().name(), "Menu");
    PixelRect play;
    ASSERT_TRUE(widgetRect(*w.scene().find("Canvas/Play"), float(w.window.drawableWidth()),
                           float(w.window.drawableHeight()), play));
    const Vec2 centre = play.center();
    w.mouse(SDL_MOUSEBUTTONDOWN, centre);
    w.frames(2);
    w.mouse(SDL_MOUSEBUTTONUP, centre);
    w.frames(3);
    ASSERT_EQ(w.scene().name(), "Level1");
    ASSERT_NE(CubeMovement::instance, nullptr);

    w.key(SDL_KEYDOWN, SDL_SCANCODE_D);
    w.frames(2);
    w.key(SDL_KEYUP, SDL_SCANCODE_D);
    w.frames(20);
    EXPECT_EQ(CubeMovement::instance->moves(), 1) << "D";

    // A mouse drag of 150 pixels to the right: the synthetic touch swipes.
    const Vec2 mid{float(w.window.drawableWidth()) / 2, float(w.window.drawableHeight()) / 2};
    w.mouse(SDL_MOUSEBUTTONDOWN, mid);
    w.frames(1);
    w.mouse(SDL_MOUSEMOTION, {mid.x + 150, mid.y});
    w.frames(1);
    w.mouse(SDL_MOUSEBUTTONUP, {mid.x + 150, mid.y});
    w.frames(20);
    EXPECT_EQ(CubeMovement::instance->moves(), 2) << "mouse drag";

    // A finger across half the screen.
    w.finger(SDL_FINGERDOWN, 0.3f, 0.5f);
    w.frames(1);
    w.finger(SDL_FINGERMOTION, 0.8f, 0.5f);
    w.frames(1);
    w.finger(SDL_FINGERUP, 0.8f, 0.5f);
    w.frames(20);
    EXPECT_EQ(CubeMovement::instance->moves(), 3) << "finger";
    EXPECT_EQ(CubeMovement::instance->cells(), (std::vector<GridCell>{{3, 0}}));
}

}  // namespace
