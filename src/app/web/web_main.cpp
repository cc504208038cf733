// The browser's entry point. The page (index.html) loads the data folder
// (scenes, levels, font) into /data before main() runs; main() opens the
// canvas and the same session a desktop run opens, for the game and scene
// the page's address names (?game=paint&scene=Menu; without a game, the
// first screen, as the desktop program starts; ?board=CODE plays the board
// a share code stands for, in its game, and a bad code opens the first
// screen with one notice), then hands the frame loop to the browser: one
// call per animation frame.
//
// Game frames run at a steady 60 per second whatever the display's rate, by
// the desktop window's pacer (app/frame_pacer.h) on the time the browser
// gives each animation frame: a 120 Hz phone runs a frame every other call,
// a 50 Hz one now and then two in one call, each with the fixed step of
// 1/60 s. The trace goes to the browser's console, one event a line, as a
// headless run writes it, but for debug rays and lines.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/frame_pacer.h"
#include "app/session.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_window.h"
#include "platform/widget_layout.h"

namespace tumble {

namespace {

constexpr const char* kData = "/data";
constexpr const char* kFont = "/data/fonts/DejaVuSans.ttf";

EM_JS(char*, tumble_url_parameter, (const char* name), {
    var v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (v === null) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

EM_JS(void, tumble_page_ready, (), {
    if (Module.onGameReady) Module.onGameReady();
});

EM_JS(void, tumble_board_notice, (const char* text), {
    if (Module.onNotice) Module.onNotice(UTF8ToString(text));
});

// A page cannot close its own tab: quitting stops the game and the page says so.
EM_JS(void, tumble_page_quit, (), {
    if (Module.onGameQuit) Module.onGameQuit();
});

std::string urlParameter(const char* name, const std::string& fallback) {
    char* v = tumble_url_parameter(name);
    if (!v) return fallback;
    std::string s = v;
    std::free(v);
    return s;
}

class ConsoleTrace : public TraceSink {
public:
    void event(std::int64_t frame, std::string_view kind, std::string_view text) override {
        if (kind == "ray" || kind == "line") return;
        std::printf("%lld %.*s %.*s\n", static_cast<long long>(frame), int(kind.size()), kind.data(),
                    int(text.size()), text.data());
    }
};

struct Page {
    AppOptions options;
    ConsoleTrace trace;
    WebWindow window;
    std::unique_ptr<Session> session;
    WebAudio* audio = nullptr;  // the session's
    FramePacer pacer;
};

Page* page = nullptr;

// The page hidden (another tab, the phone's home screen) or the window
// losing focus pauses the game, as a desktop window's focus loss does; the
// pause panel then waits for the player, also once the page shows again.
EM_BOOL pageHidden(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (e->hidden && page && page->session) page->session->scene->setPaused(true);
    return EM_FALSE;
}

EM_BOOL pageBlurred(int, const EmscriptenFocusEvent*, void*) {
    if (page && page->session) page->session->scene->setPaused(true);
    return EM_FALSE;
}

// `time` is the animation frame's, in ms. Returns whether to go on.
EM_BOOL animationFrame(double time, void*) {
    Scene& scene = *page->session->scene;
    int due = page->pacer.due(time / 1000.0);
    for (int k = 0; k < due && !scene.quitRequested(); ++k) {
        page->window.pollEvents(scene);
        scene.setInput(page->window.input());
        scene.frame(static_cast<float>(1.0 / FramePacer::kRate));
    }
    if (due > 0) page->window.draw(scene);
    if (page->audio) page->audio->poll();
    if (!scene.quitRequested()) return EM_TRUE;
    tumble_page_quit();
    return EM_FALSE;
}

}  // namespace

}  // namespace tumble

// For tests and bug reports from the page (Module.ccall): the state dump a
// headless `dump` writes, and where a widget is on the page, in CSS pixels
// from the top-left ({"x":..,"y":..,"width":..,"height":..}, or "" when the
// object is missing, hidden or off screen).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumble_dump() {
    static std::string text;
    if (!tumble::page || !tumble::page->session) return "";
    text = tumble::page->session->scene->dump(&tumble::page->session->registry);
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* tumble_widget_rect(const char* path) {
    using namespace tumble;
    static std::string text;
    text.clear();
    if (!page || !page->session) return "";
    const GameObject* object = page->session->scene->find(path);
    PixelRect r;
    float w = float(page->window.drawableWidth()), h = float(page->window.drawableHeight());
    if (!object || !object->activeInHierarchy() || !widgetRect(*object, w, h, r)) return "";
    float k = page->window.pixelRatio();
    text = "{\"x\":" + std::to_string(r.x0 / k) + ",\"y\":" + std::to_string((h - r.y1) / k) +
           ",\"width\":" + std::to_string(r.width() / k) + ",\"height\":" + std::to_string(r.height() / k) + "}";
    return text.c_str();
}

// The button a press at (x, y) CSS pixels from the top-left reaches, by its
// path ("" for none): what lies on top takes the press, as a finger's does.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tumble_button_at(double x, double y) {
    using namespace tumble;
    static std::string text;
    text.clear();
    if (!page || !page->session) return "";
    float w = float(page->window.drawableWidth()), h = float(page->window.drawableHeight());
    float k = page->window.pixelRatio();
    WidgetLayout layout;
    layoutWidgets(*page->session->scene, w, h, layout);
    if (GameObject* b = layout.buttonAt(Vec2{float(x) * k, h - float(y) * k})) text = b->path();
    return text.c_str();
}

int main() {
    using namespace tumble;
    page = new Page;  // lives as long as the page: the browser owns the loop from here on
    page->options.scene = urlParameter("scene", "");
    page->options.game = urlParameter("game", "");
    // A board link names its board alone: the code says the game and the scene.
    std::string badLink;
    page->options.board = urlParameter("board", "");
    if (!page->options.board.empty()) {
        page->options.game.clear();
        page->options.scene.clear();
        std::ostringstream why;
        if (readBoardOption(page->options, why) != kExitOk) {
            badLink = why.str();
            while (!badLink.empty() && badLink.back() == '\n') badLink.pop_back();
            if (badLink.rfind("tumble: ", 0) == 0) badLink.erase(0, 8);
            badLink = "This board link does not work (" + badLink + "); nothing was changed.";
            page->options.board.clear();
            page->options.boardToPlay = {};
        }
    }
    if (page->options.game.empty()) page->options.game = firstGame(kData, page->options.scene);
    std::string error;
    if (!page->window.open(kFont, error)) {
        std::cerr << "tumble: " << error << '\n';
        return kExitFailure;
    }
    page->session = std::make_unique<Session>();
    if (int code = openSession(page->options, kData, &page->trace, std::cerr, *page->session); code != kExitOk)
        return code;
    page->audio = dynamic_cast<WebAudio*>(page->session->backends.audio.get());
    if (!badLink.empty()) {
        page->session->scene->log(badLink);
        tumble_board_notice(badLink.c_str());
    }
    tumble_page_ready();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, pageHidden);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, pageBlurred);
    emscripten_request_animation_frame_loop(animationFrame, nullptr);
    return kExitOk;
}
