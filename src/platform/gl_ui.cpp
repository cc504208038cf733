/*
 * Turns a laid-out list of images and texts into coloured, optionally rounded rectangles of six
 * vertices, grouped by texture, and blends them over the picture. Texts become white textures kept
 * from frame to frame; rasterizeAhead() does their CPU part on a thread, and text() collects the
 * results or makes what is absent. A frame runs build(), then buildOverlay() if wanted, flush(),
 * and endFrame(), whose counter ages the text textures and the fades. signature() hashes the built
 * rectangles, and changedSince() compares them with those last flushed, so that a caller can
 * narrow the drawing.
 */
#include "platform/gl_ui.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include "platform/frame_hash.h"
#include "platform/gl_api.h"

#include <algorithm>
#include <cmath>

#include "platform/gl_shader.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble {

namespace {

// Must equal the sum of the attribute sizes in init() and the floats that push() writes: 2 + 2 + 4
// + 2 + 3.
constexpr int kFloatsPerVertex = 13;  // position 2, uv 2, colour 4, local 2, half size 2, radius 1

// Positions are window pixels with y up: in a window 800 wide, x = 600 becomes 600 / 800 * 2 - 1 =
// 0.5 in clip space.
const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A radius of 0 skips the rounding. With half size 50 x 20 and radius 10, the middle of the right
// edge (50, 0) gives q = (10, -10) and d = 0, so half the alpha; the corner (50, 20) gives d of
// about 4.1, so none.
const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vShape;  // half width, half height, corner radius (pixels)
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    float r = vShape.z;
    if (r > 0.0) {
        // Signed distance to the rounded rectangle; one pixel of soft edge.
        vec2 q = abs(vLocal) - (vShape.xy - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

// Alpha is mixed too, so callers that want to keep the opacity give the target colour the alpha of
// the source.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Moves 60% of the way to the grey of equal brightness, then halves the alpha. Opaque red (1, 0,
// 0) has grey 0.3 and becomes (0.58, 0.18, 0.18) at alpha 0.5.
Color dimmed(Color c) {
    float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    Color out = mix(c, {grey, grey, grey, c.a}, 0.6f);
    out.a *= 0.5f;
    return out;
}

// Any other word, an empty one included, centres the text.
int alignmentOf(const std::string& a) {
    if (a == "left") return TTF_WRAPPED_ALIGN_LEFT;
    if (a == "right") return TTF_WRAPPED_ALIGN_RIGHT;
    return TTF_WRAPPED_ALIGN_CENTER;
}

}  // namespace

GlUi::~GlUi() { shutdown(); }

// On failure, what was already started stays in the members, where shutdown() finds and releases
// it.
bool GlUi::init(const std::string& fontFile, std::string& error) {
    fontFile_ = fontFile;
    // TTF_Init() counts its calls and shutdown() quits once, so a second init() must not start it
    // again.
    if (!ttf_) {
        if (TTF_Init() != 0) {
            error = std::string("cannot start SDL2_ttf: ") + TTF_GetError();
            return false;
        }
        ttf_ = true;
    }
    // Opening one size now makes a bad font file fail here with a message instead of at the first
    // text.
    if (!font(16)) {
        error = "cannot open the font " + fontFile + ": " + TTF_GetError();
        return false;
    }
    if (!(program_ = compileProgram("widgets", kUiVertex, kUiFragment, error))) return false;
    viewportUniform_ = glGetUniformLocation(program_, "uViewport");
    textureUniform_ = glGetUniformLocation(program_, "uTexture");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // In the order of the shader's locations 0 to 4; the offsets add up from these sizes.
    const int sizes[] = {2, 2, 4, 2, 3};
    std::size_t offset = 0;
    for (GLuint i = 0; i < 5; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, kFloatsPerVertex * sizeof(float),
                              reinterpret_cast<void*>(offset * sizeof(float)));
        offset += std::size_t(sizes[i]);
    }
    glBindVertexArray(0);
    // One white texel lets plain rectangles share the program with texts: white times the vertex
    // colour is that colour.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// The worker uses the fonts and the requests, so it is joined before either is released, and the
// fonts are closed before TTF_Quit(). Handles are zeroed and containers emptied, so a second call
// finds nothing to release. The OpenGL context must still be current.
void GlUi::shutdown() {
    joinAhead();
    dropAhead();
    for (auto& [key, t] : texts_) glDeleteTextures(1, &t.texture);
    texts_.clear();
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (white_) glDeleteTextures(1, &white_);
    program_ = vao_ = vbo_ = white_ = 0;
    flushed_ = false;
    for (auto& [size, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (ttf_) TTF_Quit();
    ttf_ = false;
}

// Opens each size once and keeps it. The size is clamped before the lookup, so oversized requests
// share one font. A failed open returns null and is not remembered, so the next call tries again.
// This changes fonts_, which the worker does too: text() and buildOverlay() join it before they
// come here.
TTF_Font* GlUi::font(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxFontPixels);
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), pixelSize);
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        fonts_[pixelSize] = f;
    }
    return f;
}

// Cuts a text to a budget of characters and of estimated glyph area: at 10 pixels a character
// counts as 72 square pixels, at 20 as 288, so a quarter as many fit. The result is a view into
// the argument and lives no longer than it.
std::string_view GlUi::renderedText(std::string_view text, int pixelSize) {
    const double px = std::clamp(pixelSize, 1, kMaxFontPixels);
    // A glyph covers about 0.6 em across and a 1.2 em line.
    const auto byArea = static_cast<std::size_t>(kMaxTextGlyphPixels / (0.72 * px * px));
    // Even at a size where the area allows none, one character is kept.
    const std::size_t most = std::max<std::size_t>(1, std::min(kMaxTextCharacters, byArea));
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted.
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;  // inside a character
        // The cut falls on the first byte of the character after the last allowed one, so none is
        // split: with most = 2, "abc" stops at i = 2 and gives "ab".
        if (characters++ == most) return text.substr(0, i);
    }
    return text;
}

std::size_t GlUi::cachedTextPixels() const {
    std::size_t pixels = 0;
    for (const auto& [key, t] : texts_) pixels += static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
    return pixels;
}

// Built from the cut text, so long texts that differ only past the cut share a texture. The zero
// byte keeps digits at the end of a text apart from the size that follows.
std::string GlUi::textKey(const std::string& rendered, int pixelSize, int alignment, int wrapWidth) {
    std::string key = rendered;
    key += '\0';
    key += std::to_string(pixelSize) + ':' + std::to_string(alignment) + ':' + std::to_string(wrapWidth);
    return key;
}

// Makes no OpenGL calls, so the worker can run it. The glyphs are white because the vertex colour
// tints them later. The caller owns the surface and frees it; null means failure.
SDL_Surface* GlUi::rasterize(const std::string& s, int pixelSize, int alignment, int wrapWidth) {
    TTF_Font* f = font(pixelSize);
    if (!f) return nullptr;
    // The alignment is a state of the font, which texts of the same size share, so it is set
    // before each rendering.
    TTF_SetFontWrappedAlign(f, alignment);
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(std::max(0, wrapWidth)));
    if (!rendered) return nullptr;
    // RGBA32 means the byte order R, G, B, A on any machine, which is what the upload in text()
    // declares.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    return rgba;
}

GlUi::TextRequest GlUi::requestFor(const WidgetItem& item) {
    TextRequest r;
    r.pixelSize = std::max(1, int(std::lround(item.text->fontSize * item.scale)));
    r.alignment = alignmentOf(item.text->alignment);
    r.wrapWidth = std::max(0, int(std::floor(item.rect.width())));
    return r;
}

void GlUi::rasterizeAhead(const WidgetLayout& layout) {
#if !defined(__EMSCRIPTEN__)  // the browser build has no threads
    // The worker of an earlier call may still be writing into ahead_, so it must end before the
    // list is emptied.
    joinAhead();
    dropAhead();
    for (const WidgetItem& item : layout.items) {
        if (!item.text || item.text->text.empty()) continue;
        TextRequest r = requestFor(item);
        std::string s(renderedText(item.text->text, r.pixelSize));
        r.key = textKey(s, r.pixelSize, r.alignment, r.wrapWidth);
        // The text cache is read here, before the thread starts; the worker itself touches only
        // the requests and the fonts.
        if (texts_.contains(r.key)) continue;
        r.text = std::move(s);
        ahead_.push_back(std::move(r));
    }
    if (ahead_.empty()) return;
    // ahead_ must not grow or shrink while this runs, since the loop holds references into it.
    aheadThread_ = std::thread([this] {
        for (TextRequest& r : ahead_) r.rgba = rasterize(r.text, r.pixelSize, r.alignment, r.wrapWidth);
    });
#else
    (void)layout;
#endif
}

// Does nothing when no thread was started or it was joined already.
void GlUi::joinAhead() {
    if (aheadThread_.joinable()) aheadThread_.join();
}

// Surfaces that text() took have left a null behind, so they are not freed twice.
void GlUi::dropAhead() {
    for (TextRequest& r : ahead_)
        if (r.rgba) SDL_FreeSurface(r.rgba);
    ahead_.clear();
}

// Looks in the cache, then among the surfaces made ahead, and only then rasterises on the spot.
// Null for an empty text or a failure; failures are not cached, so they are tried again.
const GlUi::TextTexture* GlUi::text(const std::string& whole, int pixelSize, int alignment, int wrapWidth) {
    if (whole.empty()) return nullptr;
    const std::string s(renderedText(whole, pixelSize));
    std::string key = textKey(s, pixelSize, alignment, wrapWidth);
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // Needed before reading the requests and before rasterize() uses the fonts. It comes after the
    // cache lookup, so texts already cached do not wait for the worker.
    joinAhead();
    SDL_Surface* rgba = nullptr;
    // Goes on after a match on purpose: when two requests have the same key, the swap puts the
    // first surface into the second request, where dropAhead() frees it.
    for (TextRequest& r : ahead_)
        if (r.key == key) std::swap(rgba, r.rgba);
    if (!rgba) rgba = rasterize(s, pixelSize, alignment, wrapWidth);
    if (!rgba) return nullptr;
    TextTexture t;
    t.width = rgba->w;
    t.height = rgba->h;
    t.lastUsed = frame_;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // SDL may pad the rows of a surface. The row length is counted in pixels of 4 bytes, and is
    // set back to 0 below so that later uploads are not skewed.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // The default minifying filter wants mipmaps, and without them the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &texts_.emplace(std::move(key), t).first->second;
}

// Adds two triangles; each vertex carries its offset from the centre, the half size and the radius
// for the rounding in the shader.
void GlUi::push(const PixelRect& r, Color c, float radius, unsigned texture, bool flipV) {
    float hw = r.width() / 2, hh = r.height() / 2;
    float v0 = flipV ? 1.0f : 0.0f, v1 = flipV ? 0.0f : 1.0f;  // texture rows run top to bottom
    const float corners[6][4] = {{r.x0, r.y0, 0, v0}, {r.x1, r.y0, 1, v0}, {r.x1, r.y1, 1, v1},
                                 {r.x0, r.y0, 0, v0}, {r.x1, r.y1, 1, v1}, {r.x0, r.y1, 0, v1}};
    int first = int(vertices_.size() / kFloatsPerVertex);
    for (const auto& p : corners)
        vertices_.insert(vertices_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a, p[0] - (r.x0 + hw),
                                           p[1] - (r.y0 + hh), hw, hh, radius});
    // Joins only the last batch, never an earlier one, because later rectangles must cover earlier
    // ones. Two plain rectangles and a text give batches of 12 and 6 vertices.
    if (!batches_.empty() && batches_.back().texture == texture) batches_.back().count += 6;
    else batches_.push_back({texture, first, 6});
}

// A corner can take at most half the shorter side: radius 30 on a 100 x 20 rectangle becomes 10,
// which makes round ends.
void GlUi::rect(const PixelRect& r, Color c, float radius) {
    radius = std::clamp(radius, 0.0f, std::min(r.width(), r.height()) / 2);
    push(r, c, radius, white_, false);
}

void GlUi::texturedRect(const PixelRect& r, Color c, unsigned texture) { push(r, c, 0, texture, true); }

// The batches are hashed as well, since the vertices do not tell which texture a rectangle uses.
std::uint64_t GlUi::signature() const {
    std::uint64_t h = mixFrameHash(kFrameHashSeed, vertices_.data(), vertices_.size() * sizeof(float));
    return mixFrameHash(h, batches_.data(), batches_.size() * sizeof(Batch));
}

// The copy of the last flushed frame stays, as changedSince() needs it.
void GlUi::discard() {
    vertices_.clear();
    batches_.clear();
}

// Undoes the merging of push(): a batch of 12 vertices gives its texture twice, so entry r belongs
// to rectangle r.
void GlUi::rectTextures(std::vector<unsigned>& out) const {
    out.clear();
    for (const Batch& b : batches_) out.insert(out.end(), std::size_t(b.count / 6), b.texture);
}

// Adds the pixels where the built widgets differ from the last flushed ones. False means that
// there is nothing to compare with; true with no box added means no change.
bool GlUi::changedSince(int width, int height, PixelBoxes& boxes) const {
    if (!flushed_) return false;
    constexpr std::size_t kRectFloats = 6 * kFloatsPerVertex;
    auto add = [&](const std::vector<float>& v, std::size_t at) {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (std::size_t k = at; k < at + kRectFloats; k += kFloatsPerVertex) {
            x0 = std::min(x0, v[k]);
            x1 = std::max(x1, v[k]);
            y0 = std::min(y0, v[k + 1]);
            y1 = std::max(y1, v[k + 1]);
        }
        // Rounded outwards with one pixel to spare: x from 10.2 to 20.7 gives 9 to 22.
        boxes.add(PixelBox{int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::ceil(x1)) + 1,
                           int(std::ceil(y1)) + 1}
                      .within(width, height));
    };
    std::vector<unsigned> textures;
    rectTextures(textures);
    const std::size_t rects = vertices_.size() / kRectFloats, before = flushedVertices_.size() / kRectFloats;
    if (rects != before) {
        // Widgets came or went: every rectangle of both frames.
        for (std::size_t r = 0; r < rects; ++r) add(vertices_, r * kRectFloats);
        for (std::size_t r = 0; r < before; ++r) add(flushedVertices_, r * kRectFloats);
        return true;
    }
    for (std::size_t r = 0; r < rects; ++r) {
        const std::size_t at = r * kRectFloats;
        // Rectangles are compared by their place in the order, and any differing float, such as a
        // fading alpha, counts as a change.
        if (textures[r] == flushedTextures_[r] &&
            std::equal(vertices_.begin() + std::ptrdiff_t(at), vertices_.begin() + std::ptrdiff_t(at + kRectFloats),
                       flushedVertices_.begin() + std::ptrdiff_t(at)))
            continue;
        // The new place must be painted and the old one cleared of what stood there.
        add(vertices_, at);
        add(flushedVertices_, at);
    }
    return true;
}

// Remembers the frame even if no box needs drawing, so the next changedSince() compares with what
// the screen shows.
void GlUi::flush(int width, int height, const PixelBoxes* only) {
    flushedVertices_ = vertices_;
    rectTextures(flushedTextures_);
    flushed_ = true;
    if (only && only->empty()) return;
    if (!batches_.empty()) {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that an opaque target stays opaque: alpha 0.5 over 1 gives
        // 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The order of the batches alone decides what covers what. The depth test is left off, so
        // a later pass that needs it must turn it on.
        glDisable(GL_DEPTH_TEST);
        glViewport(0, 0, width, height);
        glUseProgram(program_);
        glUniform2f(viewportUniform_, float(width), float(height));
        glUniform1i(textureUniform_, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
        const std::size_t passes = only ? only->boxes.size() : 1;
        // Every box gets all the batches, clipped by the scissor; without boxes there is one
        // unclipped pass.
        for (std::size_t pass = 0; pass < passes; ++pass) {
            if (only) {
                const PixelBox& box = only->boxes[pass];
                glEnable(GL_SCISSOR_TEST);
                glScissor(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
            }
            for (const Batch& b : batches_) {
                glBindTexture(GL_TEXTURE_2D, b.texture);
                glDrawArrays(GL_TRIANGLES, b.first, b.count);
            }
        }
        glDisable(GL_SCISSOR_TEST);
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }
    // The batches stay until the next build: the window may draw them again
    // for a read-back after the picture went to the screen.
}

// Rebuilds all rectangles from the layout, in its order, which is also the drawing order.
void GlUi::build(const WidgetLayout& layout, const Pointer& pointer, double time) {
    discard();
    for (const WidgetItem& item : layout.items) {
        // The fade of a widget that has just come on screen.
        auto [seen, fresh] = shown_.try_emplace(item.object, Shown{builtBefore_ ? time : -1e9, frame_});
        // Shown in frame 10 and again in 11, a widget goes on with its fade; again only in 12, it
        // starts anew.
        if (!fresh && seen->second.frame + 1 < frame_) seen->second.since = time;  // gone a while, back now
        // If the clock went back, the fade starts from now instead of waiting for the old start to
        // come round.
        if (time < seen->second.since) seen->second.since = time;
        seen->second.frame = frame_;
        float fade = float(std::clamp((time - seen->second.since) / kFadeSeconds, 0.0, 1.0));
        // Eases both ends of the fade: a quarter of the time gives about 0.16, half gives 0.5.
        fade = fade * fade * (3 - 2 * fade);

        const Button* owner = item.owner;
        bool dim = owner && !owner->interactable;
        if (item.image) {
            Color c = item.image->color;
            if (dim) c = dimmed(c);
            else if (owner && item.object == &owner->gameObject()) {
                const GameObject* button = &owner->gameObject();
                // Only the button's own image reacts, darkening while the pointer that holds it is
                // still over it. While one button is held, no other lights up.
                if (pointer.held == button && pointer.hovered == button) c = mix(c, {0, 0, 0, c.a}, 0.22f);
                else if (pointer.hovered == button && !pointer.held) c = mix(c, {1, 1, 1, c.a}, 0.15f);
            }
            c.a *= fade;
            rect(item.rect, c, item.image->cornerRadius * item.scale);
        }
        if (item.text && !item.text->text.empty()) {
            const TextRequest r = requestFor(item);
            const int align = r.alignment;
            const TextTexture* t = text(item.text->text, r.pixelSize, align, r.wrapWidth);
            if (!t) continue;
            Color c = item.text->color;
            if (dim) c.a *= 0.5f;
            c.a *= fade;
            float x = item.rect.x0;
            // The texture may be narrower than the box, so it is placed by its alignment again: 80
            // wide in a box from 100 to 300 starts at 160. Left needs no change.
            if (align == TTF_WRAPPED_ALIGN_CENTER) x = item.rect.center().x - float(t->width) / 2;
            if (align == TTF_WRAPPED_ALIGN_RIGHT) x = item.rect.x1 - float(t->width);
            float y = item.rect.center().y - float(t->height) / 2;
            // Whole pixels: one texel to one pixel keeps the glyphs sharp.
            x = std::round(x);
            y = std::round(y);
            texturedRect({x, y, x + float(t->width), y + float(t->height)}, c, t->texture);
        }
    }
    builtBefore_ = true;
    dropAhead();  // texts that the frame did not show after all
}

// Must come after build(), which empties the rectangles; being added last, the panel and its lines
// lie over the widgets. All lines are rasterised first, since the panel needs the widest one.
void GlUi::buildOverlay(const std::vector<std::string>& lines, int width, int height, float pixelScale) {
    if (lines.empty()) return;
    joinAhead();
    int px = std::max(8, int(std::lround(13 * pixelScale)));
    TTF_Font* f = font(px);
    if (!f) return;
    float skip = float(TTF_FontLineSkip(f));
    float pad = std::round(6 * pixelScale);
    std::vector<const TextTexture*> rendered;
    float widest = 0;
    for (const std::string& line : lines) {
        const TextTexture* t = text(line, px, TTF_WRAPPED_ALIGN_LEFT, 0);
        // A null, as for an empty line, is kept so that the lines after it stay in their rows.
        rendered.push_back(t);
        if (t) widest = std::max(widest, float(t->width));
    }
    float top = float(height) - pad;
    // With height 600, scale 1, two lines and a line skip of 16, the pad is 6 and the panel 44
    // high, reaching down to 550; the lines start at 578 and 562.
    float panelHeight = skip * float(lines.size()) + 2 * pad;
    rect({0, float(height) - panelHeight - pad, std::min(float(width), widest + 3 * pad), float(height)},
         {0, 0, 0, 0.6f}, 0);
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        const TextTexture* t = rendered[i];
        if (!t) continue;
        float y = std::round(top - skip * float(i + 1));
        texturedRect({pad, y, pad + float(t->width), y + float(t->height)}, {1, 1, 1, 1}, t->texture);
    }
}

// Advances the counter that the fades and the text cache go by; the clean-up runs in one frame of
// 60. It deletes textures, so it needs the context.
void GlUi::endFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    // At frame 120, widgets last built in 117 or before are forgotten. If one returns it counts as
    // new and fades in, as it would have anyway.
    for (auto it = shown_.begin(); it != shown_.end();)
        it = it->second.frame + 2 < frame_ ? shown_.erase(it) : std::next(it);
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (frame_ - it->second.lastUsed > kTextCacheFrames) {
            glDeleteTextures(1, &it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tumble
