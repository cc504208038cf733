#include "platform/web/web_window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/gl_api.h"
#include "runtime/scene.h"

namespace tumble {

WebWindow::~WebWindow() { close(); }

bool WebWindow::open(const std::string& fontFile, std::string& error) {
    // A finger is a finger: no mouse events made from it (SdlInput drops any that come).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start the canvas: ") + SDL_GetError();
        return false;
    }
    // Set only after SDL has started, so close() never quits a subsystem this window did not
    // start.
    sdlStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    // The page's style sizes the canvas; SDL then follows it on every resize.
    window_ = SDL_CreateWindow("tumble", 0, 0, 360, 640,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = std::string("cannot use the canvas: ") + SDL_GetError();
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        // Some devices refuse anti-aliasing; a plain context still plays.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        context_ = SDL_GL_CreateContext(window_);
    }
    if (!context_) {
        error = std::string("this browser offers no WebGL 2: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (!renderer_.init(error) || !ui_.init(fontFile, error)) {
        // close() shuts down both renderer_ and ui_, even when the first failed and the second was
        // never started, so each shutdown() must cope with that.
        close();
        return false;
    }
    refreshSize();
    return true;
}

void WebWindow::close() {
    // Taken down in reverse order: GL resources while their context exists, then the context, the
    // window and SDL. The cleared fields make a second call do nothing.
    if (context_) {
        ui_.shutdown();
        renderer_.shutdown();
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlStarted_ = false;
}

void WebWindow::refreshSize() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    // A size of 0 becomes 1, so a ratio taken from these sizes never divides by zero.
    windowWidth_ = std::max(windowWidth_, 1);
    windowHeight_ = std::max(windowHeight_, 1);
    drawableWidth_ = std::max(drawableWidth_, 1);
    drawableHeight_ = std::max(drawableHeight_, 1);
    // Window units and drawable pixels differ on dense screens: a 360 by 640 window at a ratio of
    // 3 draws 1080 by 1920, so the input gets both sizes.
    input_.setViewport(windowWidth_, windowHeight_, drawableWidth_, drawableHeight_);
}

void WebWindow::pollEvents(Scene& scene) {
    refreshSize();
    input_.beginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            // The lifting of a finger may go unseen once focus is lost, so open touches are ended
            // here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.cancelTouches();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                refreshSize();
        }
        input_.handle(e);
    }
    // Comes after the event loop, so the scene and the buttons work with the newest size, in
    // drawable pixels as in draw().
    scene.setScreenSize({float(drawableWidth_), float(drawableHeight_)});
    buttons_.apply(scene, input_.state(), float(drawableWidth_), float(drawableHeight_));
}

void WebWindow::draw(const Scene& scene) {
    if (!window_) return;
    refreshSize();
    int w = drawableWidth_, h = drawableHeight_;
    // As the desktop window does: widgets first, the 3D view framed around them.
    layoutWidgets(scene, float(w), float(h), layout_);
    GlUi::Pointer pointer;
    const FrameInput& in = input_.input();
    if (in.pointerHeld) {
        pointer.hovered = layout_.buttonAt(in.pointerPosition);
        pointer.held = buttons_.held();
    }
    renderer_.prepare(scene, w, h, hudInsets(layout_, float(w), float(h)), false);
    ui_.build(layout_, pointer, scene.drawTime());  // a panel over a paused game fades in too
    // Nothing on screen changed: no GL work, and the canvas keeps its picture
    // (a phone's battery thanks us while a puzzle sits still).
    std::uint64_t signature = renderer_.signature() * 31 + ui_.signature();
    if (drawn_ && signature == drawnSignature_ && w == drawnWidth_ && h == drawnHeight_) {
        ui_.discard();
        ui_.endFrame();
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    renderer_.render(w, h);
    ui_.flush(w, h);
    ui_.endFrame();
    drawn_ = true;
    drawnSignature_ = signature;
    drawnWidth_ = w;
    drawnHeight_ = h;
}

}  // namespace tumble
