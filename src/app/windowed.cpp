// The windowed run: the same session as headless, driven by the window's
// frame loop (platform/sdl_window.h). Game frames run at a steady 60 a second
// by the clock, whatever the display's rate, except with --input or
// --screenshot, where one frame a pass with a fixed step (--dt, 1/60 s by
// default) makes the run repeatable and the trace goes to standard output as
// well, so tests read it as they read a headless run.

#include <chrono>
#include <deque>
#include <iostream>
#include <map>
#include <optional>
#include <thread>

#include "app/app.h"
#include "app/frame_pacer.h"
#include "app/input_script.h"
#include "app/late_audio.h"
#include "app/quit_signals.h"
#include "app/session.h"
#include "app/window_size.h"
#include "platform/sdl_audio.h"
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

// A stream that holds what is written to it until release(), then writes
// through (the backends made while loading keep the stream for later).
class HeldOutput : public std::streambuf {
public:
    // What was held goes to `to`, or nowhere when it is null; later output goes to `to`, or to `fallback`.
    void release(std::ostream* to, std::ostream& fallback) {
        if (to) to->write(held_.data(), std::streamsize(held_.size()));
        held_.clear();
        to_ = to ? to : &fallback;
    }

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        char ch = char(c);
        return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (to_) to_->write(s, n);
        else held_.append(s, std::size_t(n));
        return n;
    }

private:
    std::string held_;
    std::ostream* to_ = nullptr;
};

// Loads the session on a second thread while the main thread opens the
// window and its GL context (most of the wait for a first frame): the scene,
// its boards and the sounds' samples. The scene is touched by the loading
// thread alone until finish() joins it and hands it over; the loading makes
// no GL and no SDL call.
class SessionLoad {
public:
    SessionLoad(const AppOptions& options, const std::filesystem::path& dataDir, TraceSink* trace, std::ostream& err,
                Session& session, const Extension& extend)
        : session_(session) {
        if (!options.headless) {
            auto late = std::make_unique<LateAudio>();
            late_ = late.get();
            session.backends.audio = std::move(late);
        }
        thread_ = std::thread([this, &options, dataDir, trace, &err, extend] {
            code_ = openSession(options, dataDir, trace, err, session_, extend);
            if (late_)
                for (const std::string& name : knownClipNames())
                    clips_.emplace(name, synthesizeClip(name, SdlAudio::kRate));
        });
    }
    ~SessionLoad() {
        if (thread_.joinable()) thread_.join();
    }
    SessionLoad(const SessionLoad&) = delete;
    SessionLoad& operator=(const SessionLoad&) = delete;

    // On the main thread, once SDL's video is up: opens the audio device.
    void startAudio() {
        if (late_ && !audio_) audio_ = std::make_unique<SdlAudio>();
    }
    // The audio backend, taken from the scene, which stays silent from then on; null if none started.
    std::unique_ptr<SdlAudio> takeAudio() {
        if (!late_) return nullptr;
        // LateAudio was given this backend alone (finish()).
        return std::unique_ptr<SdlAudio>(static_cast<SdlAudio*>(late_->detach().release()));
    }
    // Joins the loading; the session's exit code (kExitOk: the first scene loaded).
    int finish() {
        if (!thread_.joinable()) return code_;
        thread_.join();
        if (late_ && audio_) {
            audio_->adoptClips(clips_);
            late_->attach(std::move(audio_));
        }
        return code_;
    }

private:
    Session& session_;
    std::thread thread_;
    int code_ = kExitOk;
    LateAudio* late_ = nullptr;
    std::unique_ptr<SdlAudio> audio_;
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
};

}  // namespace

int runWindowed(const AppOptions& options, const std::filesystem::path& dataDir, const Extension& extend) {
    std::vector<ScriptEvent> events;
    if (int code = readRunInput(options, events, std::cerr); code != kExitOk) return code;
    bool scripted = !options.input.empty() || !options.screenshot.empty();

    // What the loading writes (its trace, its messages) is held until the
    // window is open: a run whose window did not open says only that.
    HeldOutput heldTrace, heldErr;
    std::ostream traceOut(&heldTrace), loadErr(&heldErr);  // outlive the session, whose backends keep them
    WindowTrace trace(scripted ? &traceOut : nullptr);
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

    int code = kExitOk;
    // From here on a quit signal ends the run cleanly (the loading opens the store at once).
    watchQuitSignals();
    // SDL plays out the audio device's last buffers as it closes it (tens of
    // milliseconds): that happens on a thread of its own while the session
    // and the window close.
    std::unique_ptr<SdlAudio> audio;
    std::thread audioClosing;
    {
        // The session (store, audio) ends before the window quits SDL.
        auto session = std::make_unique<Session>();
        SessionLoad load(options, dataDir, &trace, loadErr, *session, extend);
        bool opened = window.open(windowOptions, error);
        if (opened) load.startAudio();
        code = load.finish();
        heldTrace.release(opened ? &std::cout : nullptr, std::cout);
        heldErr.release(opened ? &std::cerr : nullptr, std::cerr);
        if (!opened) {
            std::cerr << "tumble: " << oneLine(error) << '\n';
            code = kExitFailure;
        }
        if (code == kExitOk) {
            window.setOverlaySource(&trace.recent());
            ScriptPlayer script(std::move(events), options.input);
            code = play(options, *session, window, script, scripted);
        }
        if ((audio = load.takeAudio())) audioClosing = std::thread([device = audio.get()] { device->closeDevice(); });
    }
    std::cout.flush();
    if (int w = 0, h = 0; !scripted && window.restoredSize(w, h) && !writeWindowSize(sizeFile, {w, h}))
        std::cerr << "tumble: cannot keep the window size in " << sizeFile.string() << '\n';
    window.close(false);  // SDL itself stays up until the audio device has closed
    if (audioClosing.joinable()) audioClosing.join();
    audio.reset();
    window.close();
    stopWatchingQuitSignals();
    return code;
}

}  // namespace tumble
