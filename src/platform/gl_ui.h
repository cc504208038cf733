#pragma once
// Draws the screen widgets (Images with rounded corners, Texts, Buttons'
// feedback) and the debug overlay's text with OpenGL, in window pixels.
//
// Texts are rendered by SDL2_ttf with DejaVu Sans at the window's pixel size
// (canvas font size times the canvas scale), so they are crisp at any window
// size. Each rendered text is a white texture tinted when drawn, cached by
// text, pixel size, alignment and wrap width; a colour that changes (a fade)
// costs no new texture. Entries unused for a few seconds are freed.
//
// Buttons: the Image of a button's object is lightened while the pointer
// hovers it and darkened while it is held on it; a button that is not
// interactable draws greyed and half transparent, its texts too.
//
// A widget that was not on screen in the last frame fades in over a short
// moment (panels change with a fade), except on the first frame drawn.
// Drawing only: its rect and button work from the first frame on.
//
// A frame is built on the CPU first (build, buildOverlay), so the window can
// compare its signature with the last one and skip the GL work (flush) when
// nothing changed (discard).

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/gl_renderer.h"
#include "platform/widget_layout.h"
#include "runtime/math.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace tumble {

class GlUi {
public:
    static constexpr std::uint64_t kTextCacheFrames = 240;  // frames a cached text may go unused

    GlUi() = default;
    ~GlUi();
    GlUi(const GlUi&) = delete;
    GlUi& operator=(const GlUi&) = delete;

    // Needs a current GL context. False with a message (naming the font file) on failure.
    bool init(const std::string& fontFile, std::string& error);
    void shutdown();

    static constexpr double kFadeSeconds = 0.18;

    struct Pointer {
        const GameObject* hovered = nullptr;  // button under the pointer
        const GameObject* held = nullptr;     // button the pointer went down on, while held
    };
    // Adds the layout's widgets to the frame being built; `time` (the scene's,
    // in seconds) runs the fades.
    void build(const WidgetLayout& layout, const Pointer& pointer, double time);
    // Starts rasterising the layout's texts that are not cached yet on a
    // second thread (the first frame's, while the 3D view is drawn); the
    // next build() takes them up. No other text work may run until then
    // (the texts' fonts are the thread's meanwhile); GL work may. The
    // browser build, which has no threads, rasterises them in build().
    void rasterizeAhead(const WidgetLayout& layout);
    // Adds the debug overlay: lines of text on a dark panel at the top-left.
    void buildOverlay(const std::vector<std::string>& lines, int width, int height, float pixelScale);
    // Equal signatures: the same picture.
    std::uint64_t signature() const;
    // Draws the built frame into the bound framebuffer of `width` x `height`
    // pixels; with `only`, in those boxes alone.
    void flush(int width, int height, const PixelBoxes* only = nullptr);
    // Adds to `boxes` the window pixels (y up) of a `width` x `height` window
    // in which the built frame differs from the one flush() last drew; false
    // if nothing was drawn yet.
    bool changedSince(int width, int height, PixelBoxes& boxes) const;
    // Drops the built frame undrawn.
    void discard();
    // build + flush.
    void draw(const WidgetLayout& layout, int width, int height, const Pointer& pointer, double time = 0) {
        build(layout, pointer, time);
        flush(width, height);
    }
    // Ends a frame: frees cached texts that have gone unused.
    void endFrame();

    std::size_t cachedTexts() const { return texts_.size(); }
    // Pixels of all cached text pictures (what rasterising them cost).
    std::size_t cachedTextPixels() const;

    // A text widget renders at most this many glyph pixels (characters x
    // size squared), and no more than kMaxTextCharacters: a long text at a
    // large size would otherwise stall a frame for seconds. The font size
    // itself stops at kMaxFontPixels.
    static constexpr double kMaxTextGlyphPixels = 16.0 * 1024 * 1024;
    static constexpr std::size_t kMaxTextCharacters = 2000;
    static constexpr int kMaxFontPixels = 512;
    // The start of `text` (whole UTF-8 characters) that a widget renders at `pixelSize`.
    static std::string_view renderedText(std::string_view text, int pixelSize);

private:
    struct TextTexture {
        unsigned texture = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    // How a text widget is rendered, and (ahead of time) the result.
    struct TextRequest {
        int pixelSize = 0, alignment = 0, wrapWidth = 0;
        std::string key, text;
        SDL_Surface* rgba = nullptr;
    };
    static TextRequest requestFor(const WidgetItem& item);
    static std::string textKey(const std::string& rendered, int pixelSize, int alignment, int wrapWidth);
    TTF_Font* font(int pixelSize);
    // The text as white RGBA pixels (no GL: the thread ahead runs it too); null on failure.
    SDL_Surface* rasterize(const std::string& text, int pixelSize, int alignment, int wrapWidth);
    const TextTexture* text(const std::string& text, int pixelSize, int alignment, int wrapWidth);
    void joinAhead();
    void dropAhead();
    void rect(const PixelRect& r, Color c, float radius);
    void texturedRect(const PixelRect& r, Color c, unsigned texture);
    void push(const PixelRect& r, Color c, float radius, unsigned texture, bool flipV);

    std::string fontFile_;
    bool ttf_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::uint64_t frame_ = 0;
    std::vector<TextRequest> ahead_;
    std::thread aheadThread_;

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int viewportUniform_ = -1, textureUniform_ = -1;  // looked up once, at init
    std::vector<float> vertices_;
    struct Batch {
        unsigned texture;
        int first, count;
    };
    std::vector<Batch> batches_;
    // What flush() last drew: its vertices, and each rectangle's texture.
    std::vector<float> flushedVertices_;
    std::vector<unsigned> flushedTextures_;
    bool flushed_ = false;
    void rectTextures(std::vector<unsigned>& out) const;

    // When each widget object was first seen on screen, and the frame it was last seen.
    struct Shown {
        double since;
        std::uint64_t frame;
    };
    std::unordered_map<const GameObject*, Shown> shown_;
    bool builtBefore_ = false;
};

}  // namespace tumble
