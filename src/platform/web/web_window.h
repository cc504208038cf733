#pragma once
// The browser's window: SDL2 on the page's canvas, an OpenGL ES 3.0 (WebGL 2)
// context, and the same drawing (GlRenderer, GlUi), input (SdlInput) and
// button rule (PointerButtons) as the desktop window. The canvas follows
// the size the page gives it (CSS), at the screen's pixel density, and the
// picture is drawn straight into it, anti-aliased by the canvas itself
// (WebGL 2 has no multisampled textures to resolve by hand).

#include <cstdint>
#include <string>

#include "platform/gl_renderer.h"
#include "platform/gl_ui.h"
#include "platform/sdl_input.h"
#include "platform/widget_layout.h"

struct SDL_Window;

namespace tumble {

class Scene;

class WebWindow {
public:
    WebWindow() = default;
    ~WebWindow();
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    // Opens the canvas's context and loads the font. False with one message on failure.
    bool open(const std::string& fontFile, std::string& error);
    void close();

    // SDL's events into this frame's input; presses buttons.
    void pollEvents(Scene& scene);
    FrameInput& input() { return input_.state(); }
    void draw(const Scene& scene);

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    // Drawable pixels per CSS pixel (the screen's density).
    float pixelRatio() const { return float(drawableWidth_) / float(windowWidth_); }

private:
    void refreshSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool sdlStarted_ = false;
    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
    SdlInput input_;
    WidgetLayout layout_;
    PointerButtons buttons_;
    GlRenderer renderer_;
    GlUi ui_;
    bool drawn_ = false;
    std::uint64_t drawnSignature_ = 0;
    int drawnWidth_ = 0, drawnHeight_ = 0;
};

}  // namespace tumble
