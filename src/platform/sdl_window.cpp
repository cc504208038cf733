#include "platform/sdl_window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FILE_ERRORS
#include <stb_image_write.h>

#include "platform/gl_shader.h"
#include "runtime/scene.h"

namespace tumble {

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// Counted from the steady clock's own epoch, so a value has meaning only as a difference from
// another one.
std::int64_t nowMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// Landscape 16:9, up to 1280 x 720, within 90% of the usable display.
void defaultSize(int& width, int& height) {
    SDL_Rect usable{0, 0, 1280, 800};
    // Falls back to a 1280 x 800 area when the query fails or reports an empty one.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) usable = {0, 0, 1280, 800};
    // Width is chosen first and height follows; if that is too tall, height is capped and width
    // follows instead. A usable 1280 x 800 gives 1152 x 648. A usable 1600 x 600 starts at 1280 x
    // 720, is capped to 540 high and ends as 960 x 540.
    width = std::min(1280, usable.w * 9 / 10);
    height = width * 9 / 16;
    if (height > usable.h * 9 / 10) {
        height = usable.h * 9 / 10;
        width = height * 16 / 9;
    }
    // A lower bound for tiny displays, where the 90% rule would leave next to nothing.
    width = std::max(width, 160);
    height = std::max(height, 90);
}

// The frame's copy onto the window. (Our own small pass: the driver's
// generic copy blit costs far more the first time it runs, delaying the
// first frame.)
const char* kPresentVertex = R"(
void main() {
    vec2 p = )" TUMBLE_FULL_SCREEN_CORNER R"(;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Fetches the texel with the same coordinates as the window pixel, without filtering. This works
// because the target is created at the drawable size, so the two match one to one.
const char* kPresentFragment = R"(
uniform sampler2D uFrame;
out vec4 fragColor;
void main() { fragColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0); }
)";

// Software rasterisers: multisampling multiplies their cost per pixel.
bool softwareRenderer() {
    // Needs a current context, since glGetString returns null without one. A null name is treated
    // as empty and so counts as hardware.
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string_view r = name ? name : "";
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"})
        if (r.find(soft) != std::string_view::npos) return true;
    return false;
}

// Mesa's drivers keep process-wide caches that nothing frees; unloading the
// driver when the window closes turns them into "leaks" of an unknown module
// that no leak-checker suppression can name. Keeping the loaded *_dri.so
// resident (it is reused if a window opens again) leaves them attributed to
// the driver (scripts/lsan.supp).
void keepDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            // RTLD_NOLOAD keeps this from loading anything new; it only reaches the module already
            // in memory, which RTLD_NODELETE then pins. The handle is not needed afterwards.
            if (name.ends_with("_dri.so")) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on to the next module.
            return 0;
        },
        nullptr);
}

}  // namespace

// Searches the user's data folder first, then the system ones in their listed order, and returns
// the first match. An unset or empty variable falls through to its default. The result is an empty
// string if no folder has the font.
std::string findDefaultFont() {
    std::vector<std::filesystem::path> roots;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home) roots.emplace_back(home);
    else if (const char* h = std::getenv("HOME"); h && *h) roots.push_back(std::filesystem::path(h) / ".local/share");
    std::string dirs = std::getenv("XDG_DATA_DIRS") && *std::getenv("XDG_DATA_DIRS") ? std::getenv("XDG_DATA_DIRS")
                                                                                      : "/usr/local/share:/usr/share";
    std::stringstream list(dirs);
    for (std::string d; std::getline(list, d, ':');)
        if (!d.empty()) roots.emplace_back(d);
    for (const auto& root : roots)
        for (const char* sub : {"fonts/truetype/dejavu", "fonts/dejavu", "fonts/TTF", "fonts/dejavu-sans-fonts"}) {
            // With an error code, a folder that is missing or cannot be read counts as no match
            // instead of throwing.
            std::error_code ec;
            auto file = root / sub / "DejaVuSans.ttf";
            if (std::filesystem::is_regular_file(file, ec)) return file.string();
        }
    return {};
}

Window::Window() = default;
Window::~Window() { close(); }

bool Window::startVideo(std::string& error) {
    if (sdlStarted_) return true;
    // Touch events made from the mouse would count twice; SDL's mouse events
    // made from touches are filtered out by SdlInput.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Mesa's software rasteriser wakes one thread per core for every draw;
    // for a window of this size two do the work at a fraction of the CPU
    // time (the wake-ups cost more than they share). A value the user set wins.
    setenv("LP_NUM_THREADS", "2", 0);
    preload_.start();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window: ") + SDL_GetError() +
                ". Is there a display? Run with --headless to play without one";
        preload_.finish();
        return false;
    }
    sdlStarted_ = true;
    return true;
}

bool Window::open(const WindowOptions& options, std::string& error) {
    pauseOnFocusLoss_ = options.pauseOnFocusLoss;
    std::string fontFile = options.fontFile.empty() ? findDefaultFont() : options.fontFile;
    if (fontFile.empty()) {
        error = "cannot find the font DejaVu Sans (DejaVuSans.ttf under the fonts folders of XDG_DATA_DIRS); "
                "install the package fonts-dejavu-core";
        return false;
    }
    if (!startVideo(error)) return false;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Without multisampling the frame is drawn straight into the window, which
    // then needs its own depth buffer.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    int width = options.width, height = options.height;
    if (width <= 0 || height <= 0) defaultSize(width, height);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError() +
                ". Is there a display? Run with --headless to play without one";
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 90, 90);
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The window's own connection has its driver now; the second one goes.
    preload_.finish();
    keepDriverLoaded();
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 or later is needed; this display offers " + std::to_string(epoxy_gl_version() / 10) +
                "." + std::to_string(epoxy_gl_version() % 10);
        close();
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    software_ = softwareRenderer();
    requestedSamples_ = options.samples >= 0 ? options.samples : software_ ? 0 : 4;
    copying_ = options.copyChangedPart && requestedSamples_ == 0 && copy_.open(window_);

    if (!renderer_.init(error) || !ui_.init(fontFile, error)) {
        close();
        return false;
    }
    refreshSize();
    if (!ensureTargets(error)) {
        close();
        return false;
    }
    lastPoll_ = nowMicros();
    return true;
}

void Window::close(bool quitSdl) {
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        ui_.shutdown();
        renderer_.shutdown();
        releaseTargets();
        if (presentProgram_) glDeleteProgram(presentProgram_);
        presentProgram_ = 0;
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    copy_.close();
    copying_ = false;
    preload_.finish();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    drawn_ = false;
    if (sdlStarted_ && quitSdl) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
        sdlStarted_ = false;
    }
}

// Reads both sizes again and passes them to the input, so that mouse positions and the picture use
// the same scale. The drawable is kept at 1 x 1 or more, as the targets are created at this size.
void Window::refreshSize() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    drawableWidth_ = std::max(drawableWidth_, 1);
    drawableHeight_ = std::max(drawableHeight_, 1);
    input_.setViewport(windowWidth_, windowHeight_, drawableWidth_, drawableHeight_);
}

// Needs the context to be current. Zeroing the target size makes the next ensureTargets rebuild,
// because a drawable is never 0 wide.
void Window::releaseTargets() {
    for (unsigned* fb : {&msaaFbo_, &frameFbo_})
        if (*fb) glDeleteFramebuffers(1, fb);
    if (frameTexture_) glDeleteTextures(1, &frameTexture_);
    for (unsigned* rb : {&msaaColor_, &msaaDepth_, &frameDepth_})
        if (*rb) glDeleteRenderbuffers(1, rb);
    msaaFbo_ = frameFbo_ = frameTexture_ = msaaColor_ = msaaDepth_ = frameDepth_ = 0;
    targetWidth_ = targetHeight_ = 0;
}

// Every way keeps the last frame, so that a frame in which little moved
// draws again only the part that changed:
//  - copying: the frame is drawn into the window's back buffer, which is
//    never swapped; presenting copies the changed part onto the window.
//  - kept: the frame is drawn into frameFbo_ (a colour texture and a depth
//    renderbuffer); presenting copies it whole onto the window and swaps.
//    Multisampled, it is drawn into msaaFbo_ (renderbuffers, also kept) and
//    resolved into the texture.
//  - else (the driver refused the kept target) it is drawn whole into the
//    back buffer each time, and swapped.
// readPixels() reads the frame where it was drawn. Nothing here needs more
// than OpenGL ES 3.0 has.
bool Window::ensureTargets(std::string& error) {
    if (targetWidth_ == drawableWidth_ && targetHeight_ == drawableHeight_) return true;
    releaseTargets();
    int w = drawableWidth_, h = drawableHeight_;
    if (copying_) {
        samples_ = 0;
        kept_ = false;
        targetWidth_ = w;
        targetHeight_ = h;
        drawn_ = false;
        return true;
    }
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples_ = 0;
    while (glGetError() != GL_NO_ERROR) {
    }
    auto renderbuffer = [&](unsigned& rb, int samples, GLenum format, GLenum attachment) {
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
        else glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, rb);
    };
    auto complete = [] { return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; };
    glGenFramebuffers(1, &frameFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glGenTextures(1, &frameTexture_);
    glBindTexture(GL_TEXTURE_2D, frameTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture_, 0);
    renderbuffer(frameDepth_, 0, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
    kept_ = complete() && glGetError() == GL_NO_ERROR;
    // Multisampled if the driver allows it, else not: quietly.
    if (int samples = std::min(requestedSamples_, int(maxSamples)); kept_ && samples > 0) {
        std::string detail;
        if (!presentProgram_ &&
            !(presentProgram_ = compileProgram("present", kPresentVertex, kPresentFragment, detail))) {
            error = "cannot compile the present pass: " + detail;
            return false;
        }
        glGenFramebuffers(1, &msaaFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
        renderbuffer(msaaColor_, samples, GL_RGBA8, GL_COLOR_ATTACHMENT0);
        renderbuffer(msaaDepth_, samples, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT);
        if (complete() && glGetError() == GL_NO_ERROR) {
            samples_ = samples;
        } else {
            glDeleteFramebuffers(1, &msaaFbo_);
            glDeleteRenderbuffers(1, &msaaColor_);
            glDeleteRenderbuffers(1, &msaaDepth_);
            msaaFbo_ = msaaColor_ = msaaDepth_ = 0;
        }
    }
    if (!kept_) releaseTargets();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetWidth_ = w;
    targetHeight_ = h;
    drawn_ = false;
    return true;
}

bool Window::pollEvents(Scene& scene) {
    std::int64_t now = nowMicros();
    stats_.frame = double(now - lastPoll_);
    lastPoll_ = now;
    refreshSize();
    input_.beginFrame();
    bool closed = false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: closed = true; break;
            // Coming back does not resume: the pause panel waits for the player.
            case SDL_APP_WILLENTERBACKGROUND:
                if (pauseOnFocusLoss_) scene.setPaused(true);
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.cancelTouches();
                if (pauseOnFocusLoss_ &&
                    (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED))
                    scene.setPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshSize();
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    drawn_ = false;  // the window's picture must be made again
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) overlay_ = !overlay_;
                if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) toggleFullscreen();
                break;
            default: break;
        }
        input_.handle(e);
    }
    if (closed) return false;
    pressButtons(scene);
    return true;
}

// Runs after all events of the frame and before the scene is given the input. The buttons get the
// changeable state, so what they do to it is what the scene sees.
void Window::pressButtons(Scene& scene) {
    scene.setScreenSize({float(drawableWidth_), float(drawableHeight_)});
    buttons_.apply(scene, input_.state(), float(drawableWidth_), float(drawableHeight_));
}

// Gives the size in window points, the unit in which open() takes it. In either fullscreen mode it
// returns false and leaves the arguments alone.
bool Window::restoredSize(int& width, int& height) const {
    if (!window_ || (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))) return false;
    SDL_GetWindowSize(window_, &width, &height);
    return width > 0 && height > 0;
}

void Window::toggleFullscreen() {
    if (!window_) return;
    // The desktop flag includes the plain fullscreen bit, so both modes count as full here and
    // lead back to a window.
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    refreshSize();
}

std::vector<std::string> Window::overlayLines(const Scene& scene) const {
    std::vector<std::string> lines;
    const FrameStats& s = scene.stats();
    char text[200];
    // Times in stats_ are in microseconds, so 16667 is printed as 16.67 ms.
    std::snprintf(text, sizeof text, "frame %.2f ms   scene %.2f ms (%d fixed steps)   draw %.2f ms   present %.2f ms",
                  stats_.frame / 1000, s.total / 1000, s.fixedSteps, stats_.draw / 1000, stats_.present / 1000);
    lines.emplace_back(text);
    std::snprintf(text, sizeof text,
                  "update %.2f  physics %.2f  routines %.2f  tweens %.2f ms   %d shapes, %d draw calls, %dx MSAA%s",
                  s.update / 1000, s.physics / 1000, s.routines / 1000, s.tweens / 1000, stats_.instances,
                  stats_.drawCalls, samples_, software_ ? " (software GL)" : "");
    lines.emplace_back(text);
    lines.emplace_back(std::to_string(scene.debugLines().size()) + " debug lines   scene " + scene.name());
    constexpr std::size_t kShown = 16;
    // A source that has been set takes the place of the scene's log. Either way the newest 16
    // lines are shown: with 20 lines the loop starts at index 4, with 10 at index 0.
    if (overlaySource_) {
        std::size_t from = overlaySource_->size() > kShown ? overlaySource_->size() - kShown : 0;
        for (std::size_t i = from; i < overlaySource_->size(); ++i) lines.push_back((*overlaySource_)[i]);
    } else {
        const auto& log = scene.recentLog();
        std::size_t from = log.size() > kShown ? log.size() - kShown : 0;
        for (std::size_t i = from; i < log.size(); ++i) lines.push_back(log[i]);
    }
    return lines;
}

bool Window::draw(const Scene& scene) {
    if (!window_) return false;
    auto t0 = Clock::now();
    refreshSize();
    std::string error;
    if (!ensureTargets(error)) return false;
    int w = drawableWidth_, h = drawableHeight_;

    // The CPU side first: widgets, then the 3D view framed around them.
    layoutWidgets(scene, float(w), float(h), layout_);
    GlUi::Pointer pointer;
    const FrameInput& in = input_.input();
    bool mouseHere = SDL_GetMouseFocus() == window_;
    if (mouseHere || in.pointerHeld) pointer.hovered = layout_.buttonAt(in.pointerPosition);
    pointer.held = in.pointerHeld ? buttons_.held() : nullptr;
    renderer_.prepare(scene, w, h, hudInsets(layout_, float(w), float(h)), overlay_);
    // A picture drawn whole whatever changed (the first, or after a resize):
    // the 3D view is drawn first, while a second thread rasterises the
    // texts it shows that are new (all of them, the first time).
    const bool whole = !drawn_;
    if (whole) {
        ui_.rasterizeAhead(layout_);
        glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : kept_ ? frameFbo_ : 0);
        glViewport(0, 0, w, h);
        renderer_.render(w, h);
    }
    ui_.build(layout_, pointer, scene.drawTime());  // a panel over a paused game fades in too
    if (overlay_) {
        float pixelScale = windowWidth_ > 0 ? float(w) / float(windowWidth_) : 1;
        ui_.buildOverlay(overlayLines(scene), w, h, pixelScale);
    }
    // Nothing on screen changed: no GL work at all, and nothing to present.
    std::uint64_t signature = renderer_.signature() * 31 + ui_.signature();
    // Else, on a kept frame, only the pixels that changed.
    PixelBoxes boxes;
    bool partial = drawn_ && (kept_ || copying_) && renderer_.changedSince(w, h, boxes) &&
                   ui_.changedSince(w, h, boxes);
    if ((drawn_ && signature == drawnSignature_) || (partial && boxes.empty())) {
        ui_.endFrame();  // its batches stay: readPixels() may draw them again
        stats_.draw = micros(t0, Clock::now());
        ++stats_.skipped;
        return false;
    }
    if (!partial) boxes.boxes.assign(1, PixelBox{0, 0, w, h});
    if (!whole) {
        glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 0 ? msaaFbo_ : kept_ ? frameFbo_ : 0);
        glViewport(0, 0, w, h);
        renderer_.render(w, h, partial ? &boxes : nullptr);
    }
    ui_.flush(w, h, partial ? &boxes : nullptr);
    ui_.endFrame();
    stats_.drawnPixels = 0;
    for (const PixelBox& b : boxes.boxes) {
        if (samples_ > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
            glBlitFramebuffer(b.x0, b.y0, b.x1, b.y1, b.x0, b.y0, b.x1, b.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        presentBoxes_.add(b);
        stats_.drawnPixels += (long long)(b.x1 - b.x0) * (b.y1 - b.y0);
    }
    if (partial) ++stats_.partial;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    drawn_ = true;
    fresh_ = true;
    drawnSignature_ = signature;
    stats_.draw = micros(t0, Clock::now());
    stats_.instances = renderer_.stats().instances;
    stats_.drawCalls = renderer_.stats().drawCalls;
    stats_.samples = samples_;
    stats_.stillShadowDraws = renderer_.stats().staticShadowDraws;
    ++stats_.drawn;
    return true;
}

void Window::present() {
    if (!window_ || !drawn_) return;
    auto t0 = Clock::now();
    if (!fresh_) {
        // The window already shows this picture: no copy, no swap (the loop keeps the pace).
        stats_.present = micros(t0, Clock::now());
        return;
    }
    if (copying_) {
        // The back buffer keeps the frame: onto the window goes what changed.
        for (const PixelBox& b : presentBoxes_.boxes) copy_.copy(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        presentBoxes_.clear();
        fresh_ = false;
        stats_.present = micros(t0, Clock::now());
        return;
    }
    presentBoxes_.clear();
    if (kept_ && samples_ == 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, 0, 0, targetWidth_, targetHeight_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    } else if (samples_ > 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, targetWidth_, targetHeight_);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(presentProgram_);
        glUniform1i(glGetUniformLocation(presentProgram_, "uFrame"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, frameTexture_);
        glBindVertexArray(renderer_.emptyVertexArray());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }
    SDL_GL_SwapWindow(window_);
    fresh_ = false;
    stats_.present = micros(t0, Clock::now());
}

// The scene gets its input after the events are in and before it advances, so a press acts in the
// same frame. When the window is closing, the scene is not advanced. The result of draw is not
// needed, as present() decides from fresh_.
bool Window::pumpFrame(Scene& scene, float dt) {
    if (!pollEvents(scene)) return false;
    scene.setInput(input());
    scene.frame(dt);
    draw(scene);
    present();
    return true;
}

bool Window::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    if (!window_ || !drawn_) return false;
    width = targetWidth_;
    height = targetHeight_;
    if (!kept_ && !copying_ && !fresh_) {
        // The picture went to the screen, and a swap leaves the back buffer
        // undefined: draw the same picture there again (the scene and the
        // widgets are still as they were prepared for it).
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        renderer_.render(width, height);
        ui_.flush(width, height);
    }
    std::vector<std::uint8_t> raw(std::size_t(width) * std::size_t(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, kept_ ? frameFbo_ : 0);
    if (!kept_) glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; images start at the top.
    rgba.resize(raw.size());
    std::size_t row = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.data() + std::size_t(height - 1 - y) * row, row, rgba.data() + std::size_t(y) * row);
    return true;
}

bool Window::screenshot(const std::string& file, std::string& error) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) {
        error = "no frame has been drawn yet";
        return false;
    }
    if (!stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4)) {
        error = file + ": cannot write the PNG file";
        return false;
    }
    return true;
}

}  // namespace tumble
