#pragma once
// The desktop window: SDL2 for the window, its events and the GL context,
// OpenGL 3.3 core (through libepoxy) for the picture. One frame:
//
//   pollEvents(scene)   SDL events -> this frame's input; F3 toggles the debug
//                       overlay, F11 fullscreen; buttons are pressed here
//   scene.setInput(input()); scene.frame(dt)
//   draw(scene)         3D view, widgets, overlay, into a target that keeps
//                       the last frame (see ensureTargets() for which); no GL
//                       work at all when the picture would be the same as the
//                       last one, and only where it changed when little did
//                       (a rolling block: the block, its shadow, the moves)
//   present()           puts the new picture on the window: copies the part
//                       that changed from the back buffer, or copies the kept
//                       target there and swaps
//
// pumpFrame() does all four; tests and scripted runs call the steps
// themselves to push SDL events or scripted input in between. screenshot()
// and readPixels() read the last drawn frame, so they work before or after
// present().
//
// A pointer press presses a button on release: the pointer must go down and
// come up on the same interactable button (a drag off it cancels), the way
// desktop and phone buttons behave; the press goes through Scene::press,
// exactly as a scripted `click` does, before the frame runs, and the game
// never sees a press that landed on a button (PointerButtons).

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl_renderer.h"
#include "platform/gl_ui.h"
#include "platform/glx_present.h"
#include "platform/sdl_input.h"
#include "platform/widget_layout.h"

struct SDL_Window;

namespace tumble {

class Scene;

struct WindowOptions {
    std::string title = "tumble";
    // 0 x 0: landscape 16:9, as large as fits the display comfortably.
    int width = 0, height = 0;
    bool hidden = false;  // tests and benchmarks may keep it off screen
    bool vsync = true;
    // Losing focus or going to the background pauses the scene (off for scripted, repeatable runs).
    bool pauseOnFocusLoss = false;
    // Multisampling; falls back to none quietly. -1: 4 on a hardware GL,
    // none on a software rasteriser, where it would multiply the cost.
    int samples = -1;
    std::string fontFile; // empty: DejaVu Sans from the system's font folders
    // Without multisampling, present a frame by copying only its changed part
    // onto the window where the driver can (GLX_MESA_copy_sub_buffer); off:
    // always draw into a kept target and swap.
    bool copyChangedPart = true;
};

// Draw-side times of the last frame, in microseconds.
struct DrawStats {
    double draw = 0;     // CPU time to build and submit the frame's draw calls
    double present = 0;  // copy to the window and swap
    double frame = 0;    // wall time from one pollEvents to the next
    int instances = 0, drawCalls = 0, samples = 0;
    long long drawn = 0, skipped = 0;  // frames drawn, and frames that needed no drawing
    long long partial = 0;             // of the frames drawn, those drawn only where they changed
    long long drawnPixels = 0;         // pixels of the last frame drawn
    int stillShadowDraws = 0;          // times the shadow map of the still shapes was drawn
};

// Where DejaVu Sans is on this system, or "" when it is missing.
std::string findDefaultFont();

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Starts SDL's video, opens the window and its GL context, loads the
    // font. False with one message (no display, no GL 3.3, no font) on failure.
    bool open(const WindowOptions& options, std::string& error);
    // Frees the GL objects, closes the window and quits SDL. Destroy
    // anything that uses SDL (the audio backend) before calling it; or call
    // close(false) first, which leaves SDL itself running (its audio device
    // may still be closing on another thread), and close() after that.
    void close(bool quitSdl = true);
    bool isOpen() const { return window_ != nullptr; }

    // Polls SDL's events into this frame's input and presses buttons. False
    // once the window has been closed.
    bool pollEvents(Scene& scene);
    // This frame's input, to be latched with scene.setInput(); scripted
    // events may be applied to it first.
    FrameInput& input() { return input_.state(); }
    // True when it drew a new picture; false when nothing on screen changed.
    bool draw(const Scene& scene);
    void present();
    // pollEvents, setInput, frame(dt), draw, present. False once closed (nothing ran).
    bool pumpFrame(Scene& scene, float dt);

    // The last drawn frame as RGBA rows, top row first.
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height);
    // Writes the last drawn frame as a PNG.
    bool screenshot(const std::string& file, std::string& error);

    // The next frame is drawn whole, as after the window was uncovered.
    void redrawWhole() { drawn_ = false; }
    // How frames reach the window: "copy" (the changed part of the back
    // buffer), "kept" (a kept target copied whole, then a swap) or "swap"
    // (drawn whole into the back buffer).
    const char* presentMode() const { return copying_ ? "copy" : kept_ ? "kept" : "swap"; }

    void setOverlayVisible(bool visible) { overlay_ = visible; }
    bool overlayVisible() const { return overlay_; }
    void toggleFullscreen();
    // The window's size in screen points while it is not fullscreen.
    bool restoredSize(int& width, int& height) const;
    // Lines the overlay shows above the frame times (the recent trace); null: the scene's recent log.
    void setOverlaySource(const std::deque<std::string>* lines) { overlaySource_ = lines; }

    SDL_Window* sdlWindow() const { return window_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    const DrawStats& drawStats() const { return stats_; }
    const WidgetLayout& layout() const { return layout_; }
    const GlUi& ui() const { return ui_; }

private:
    // Starts SDL's video, and beside it, on a second thread, the GL driver's load.
    bool startVideo(std::string& error);
    bool pauseOnFocusLoss_ = false;
    void refreshSize();
    bool ensureTargets(std::string& error);
    void releaseTargets();
    void pressButtons(Scene& scene);
    std::vector<std::string> overlayLines(const Scene& scene) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool sdlStarted_ = false;
    GlDriverPreload preload_;
    bool overlay_ = false;
    const std::deque<std::string>* overlaySource_ = nullptr;

    int windowWidth_ = 0, windowHeight_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
    int samples_ = 0, requestedSamples_ = 0;
    bool software_ = false;
    unsigned frameFbo_ = 0, frameTexture_ = 0, frameDepth_ = 0;
    bool kept_ = false;     // frames are drawn into frameFbo_ (or msaaFbo_), kept from frame to frame
    bool copying_ = false;  // frames are drawn into the back buffer, and their changed part copied
    SubBufferCopy copy_;
    PixelBoxes presentBoxes_;  // drawn since the last present
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    unsigned presentProgram_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    bool drawn_ = false;  // the picture of drawnSignature_ has been drawn
    bool fresh_ = false;  // ... and the window does not show it yet
    std::uint64_t drawnSignature_ = 0;

    SdlInput input_;
    WidgetLayout layout_;
    PointerButtons buttons_;
    GlRenderer renderer_;
    GlUi ui_;
    DrawStats stats_;
    std::int64_t lastPoll_ = 0;
};

}  // namespace tumble
