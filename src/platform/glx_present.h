#pragma once
// Presenting part of a frame on X11 with GLX_MESA_copy_sub_buffer: copies a
// rectangle of the window's back buffer onto the window and leaves the back
// buffer as it was, so the next frame need draw only what changed. Mesa's
// drivers offer it, its software rasteriser too; elsewhere (Wayland, EGL,
// other drivers) open() says no and the window swaps as usual. Kept apart
// from sdl_window.cpp: the X11 headers' macros stay in here.

#include <string>

struct SDL_Window;

namespace tumble {

class SubBufferCopy {
public:
    // True when `window` (current GL context: GLX) can copy parts of its back buffer.
    bool open(SDL_Window* window);
    void close() { display_ = nullptr; }
    bool available() const { return display_ != nullptr; }
    // Copies [x, x + width) x [y, y + height) (window pixels, y up) onto the window.
    void copy(int x, int y, int width, int height) const;

private:
    void* display_ = nullptr;
    unsigned long drawable_ = 0;
};

}  // namespace tumble
