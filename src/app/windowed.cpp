// The windowed run: the same session as headless, driven by the window's
// frame loop (platform/sdl_window.h). Game frames run at a steady 60 a second
// by the clock, whatever the display's rate, except with --input or
// --screenshot, where one frame a pass with a fixed step (--dt, 1/60 s by
// default) makes the run repeatable and the trace goes to standard output as
// well, so tests read it as they read a headless run.

#include <chrono>
#include <deque>
#include <iostream>
#include <optional>
#include <thread>

#include "app/app.h"
#include "app/frame_pacer.h"
#include "app/input_script.h"
#include "app/quit_signals.h"
#include "app/session.h"
#include "app/window_size.h"
#include "platform/sdl_window.h"
#include "platform/sqlite_store.h"
#include "runtime/text.h"

namespace tumble {

namespace {

constexpr long long kScreenshotFrames = 2;
constexpr std::size_t kKeptTraceLines = 40;

// Keeps the recent trace (but rays and lines) for the debug overlay; echoes all of it to a stream when asked.
class WindowTrace : public TraceSink {
public:
    explicit WindowTrace(std::ostream* echo) : echo_(echo) {}
    void event(std::int64_t frame, std::string_view kind, std::string_view text) override {
        std::string line = std::to_string(frame) + ' ' + std::string(kind) + ' ' + std::string(text);
        if (echo_) *echo_ << line << '\n';
        // Rays and lines show in 3D; a game that draws one every frame would bury the log.
        if (kind == "ray" || kind == "line") return;
        recent_.push_back(std::move(line));
        if (recent_.size() > kKeptTraceLines) recent_.pop_front();
    }
    const std::deque<std::string>& recent() const { return recent_; }

private:
    std::ostream* echo_;
    std::deque<std::string> recent_;
};

// The frame loop. Returns an exit status. Scripted runs step one game frame
// per pass by --dt; played runs step 60 game frames a second by the clock,
// drawing once per pass (see FramePacer).
int play(const AppOptions& options, Session& session, Window& window, ScriptPlayer& script, bool scripted) {
    Scene& scene = *session.scene;
    scene.setTiming(true);  // the F3 overlay shows each phase's time
    long long frames = options.frames;
    if (!options.screenshot.empty()) frames = std::max(1LL, frames >= 0 ? frames : kScreenshotFrames);
    using Clock = std::chrono::steady_clock;
    const auto origin = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
    FramePacer pacer;
    for (long long f = 0; frames < 0 || f < frames;) {
        int due = 1;
        if (!scripted) {
            while ((due = pacer.due(seconds())) == 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(pacer.untilNext(seconds())));
        }
        if (quitSignal() || !window.pollEvents(scene)) break;
        std::string error;
        bool quit = false, lastFrame = false;
        for (int k = 0; k < due && !quit && !lastFrame && !scene.quitRequested(); ++k, ++f) {
            // Extra frames of a pass carry the polled input on, with no new edges.
            FrameInput carried;
            FrameInput& input = k == 0 ? window.input() : (carried = window.input().carriedOver());
            if (!script.beforeFrame(f, scene, input, error)) {
                std::cerr << "tumble: " << oneLine(error) << '\n';
                return kExitBadInput;
            }
            scene.setInput(input);
            scene.frame(scripted ? float(options.dt) : float(1.0 / FramePacer::kRate));
            lastFrame = frames >= 0 && f + 1 == frames;
            quit = script.afterFrame(f, scene, session.registry, std::cout);
        }
        window.draw(scene);
        if (!options.screenshot.empty() && (lastFrame || quit)) {
            if (!window.screenshot(options.screenshot, error)) {
                std::cerr << "tumble: " << oneLine(error) << '\n';
                return kExitFailure;
            }
        }
        window.present();
        if (quit || scene.quitRequested()) break;
    }
    return kExitOk;
}

}  // namespace

int runWindowed(const AppOptions& options, const std::filesystem::path& dataDir, const Extension& extend) {
    std::vector<ScriptEvent> events;
    if (int code = readRunInput(options, events, std::cerr); code != kExitOk) return code;
    bool scripted = !options.input.empty() || !options.screenshot.empty();

    WindowTrace trace(scripted ? &std::cout : nullptr);
    Window window;
    WindowOptions windowOptions;
    windowOptions.vsync = !scripted;
    windowOptions.pauseOnFocusLoss = !scripted;
    std::string error;
    // The size: --size, else (played, not scripted) the size the window was last left at.
    std::optional<WindowSize> size;
    if (!options.size.empty() && !(size = parseWindowSize(options.size, error))) {
        std::cerr << "tumble: " << error << '\n';
        return kExitBadInput;
    }
    std::filesystem::path sizeFile = windowSizeFile(options.store.empty() ? defaultStorePath() : std::filesystem::path(options.store));
    if (!size && !scripted) size = readWindowSize(sizeFile);
    if (size) {
        windowOptions.width = size->width;
        windowOptions.height = size->height;
    }
    if (!window.open(windowOptions, error)) {
        std::cerr << "tumble: " << oneLine(error) << '\n';
        return kExitFailure;
    }
    window.setOverlaySource(&trace.recent());
    watchQuitSignals();
    int code = kExitOk;
    {
        // The session (store, audio) ends before the window quits SDL.
        auto session = std::make_unique<Session>();
        code = openSession(options, dataDir, &trace, std::cerr, *session, extend);
        ScriptPlayer script(std::move(events), options.input);
        if (code == kExitOk) code = play(options, *session, window, script, scripted);
    }
    std::cout.flush();
    if (int w = 0, h = 0; !scripted && window.restoredSize(w, h) && !writeWindowSize(sizeFile, {w, h}))
        std::cerr << "tumble: cannot keep the window size in " << sizeFile.string() << '\n';
    window.close();
    stopWatchingQuitSignals();
    return code;
}

}  // namespace tumble
