#include "platform/glx_present.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/gl.h>
#include <epoxy/glx.h>

namespace tumble {

bool SubBufferCopy::open(SDL_Window* window) {
    display_ = nullptr;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    // SDL may have made an EGL context on X11: then there is no current GLX one.
    if (!display || !glXGetCurrentContext() ||
        !epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer"))
        return false;
    display_ = display;
    drawable_ = info.info.x11.window;
    return true;
#else
    (void)window;
    return false;
#endif
}

void SubBufferCopy::copy(int x, int y, int width, int height) const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!display_ || width <= 0 || height <= 0) return;
    glXCopySubBufferMESA(static_cast<Display*>(display_), drawable_, x, y, width, height);
#else
    (void)x, (void)y, (void)width, (void)height;
#endif
}

void GlDriverPreload::start() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (thread_.joinable() || display_) return;
    // Two threads talk to X from now on (on two connections).
    XInitThreads();
    thread_ = std::thread([this] {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return;
        // Asking for the GLX extensions makes the GL library pick and load the screen's driver.
        (void)glXQueryExtensionsString(display, DefaultScreen(display));
        display_ = display;
    });
#endif
}

void GlDriverPreload::finish() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (thread_.joinable()) thread_.join();
    if (display_) XCloseDisplay(static_cast<Display*>(display_));
    display_ = nullptr;
#endif
}

}  // namespace tumble
