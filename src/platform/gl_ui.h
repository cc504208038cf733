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

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/widget_layout.h"
#include "runtime/math.h"

typedef struct _TTF_Font TTF_Font;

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

    struct Pointer {
        const GameObject* hovered = nullptr;  // button under the pointer
        const GameObject* held = nullptr;     // button the pointer went down on, while held
    };
    // Draws the layout into the bound framebuffer of `width` x `height` pixels.
    void draw(const WidgetLayout& layout, int width, int height, const Pointer& pointer);
    // The debug overlay: lines of text on a dark panel at the top-left.
    void drawOverlay(const std::vector<std::string>& lines, int width, int height, float pixelScale);
    // Ends a frame: frees cached texts that have gone unused.
    void endFrame();

    std::size_t cachedTexts() const { return texts_.size(); }

private:
    struct TextTexture {
        unsigned texture = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* font(int pixelSize);
    const TextTexture* text(const std::string& text, int pixelSize, int alignment, int wrapWidth);
    void rect(const PixelRect& r, Color c, float radius);
    void texturedRect(const PixelRect& r, Color c, unsigned texture);
    void push(const PixelRect& r, Color c, float radius, unsigned texture, bool flipV);
    void flush(int width, int height);

    std::string fontFile_;
    bool ttf_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::uint64_t frame_ = 0;

    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    std::vector<float> vertices_;
    struct Batch {
        unsigned texture;
        int first, count;
    };
    std::vector<Batch> batches_;
};

}  // namespace tumble
