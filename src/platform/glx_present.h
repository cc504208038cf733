#pragma once
// Presenting part of a frame on X11 with GLX_MESA_copy_sub_buffer: copies a
// rectangle of the window's back buffer onto the window and leaves the back
// buffer as it was, so the next frame need draw only what changed. Mesa's
// drivers offer it, its software rasteriser too; elsewhere (Wayland, EGL,
// other drivers) open() says no and the window swaps as usual. Kept apart
// from sdl_window.cpp: the X11 headers' macros stay in here.

#include <string>
#include <thread>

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

// Loads the GL driver on a display connection of its own, on a second
// thread, while SDL starts its video on the first: the driver's load and
// relocation (most of what opening a GL context costs, on Mesa with LLVM
// above all) then overlaps SDL's start instead of following it. The window's
// own connection finds the driver loaded. Does nothing without an X display.
class GlDriverPreload {
public:
    GlDriverPreload() = default;
    ~GlDriverPreload() { finish(); }
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;
    void start();
    // Waits for the load and closes the connection; call it once the window's context is current.
    void finish();

private:
    std::thread thread_;
    void* display_ = nullptr;
};

}  // namespace tumble
