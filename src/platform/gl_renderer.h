#pragma once
// Draws a scene's 3D view with OpenGL 3.3 core (shaders kept to what
// OpenGL ES 3.0 has too): a sky gradient, every active Visual (box, sphere,
// quad) lit by the scene's directional light with soft shadows and ambient
// light, boxes with a darkened edge, in the looks the game declared
// (runtime/look.h: glow, stripes, decals, motions, parts, confetti; gathered
// by DrawList, draw_list.h), and, on demand, the debug rays and lines. It
// knows no game: what a shape stands for is the game's to say in its look.
//
// Cost, which matters most on a software rasteriser:
//  - prepare() walks the scene into one instance list and a signature of
//    everything the picture depends on; the window skips the GL work of a
//    frame whose signature did not change (a puzzle sits still most of the
//    time).
//  - Shadows come from two maps: one of the shapes that have not moved for
//    a while, drawn again only when that set changes, and a small one of the
//    moving shapes, drawn every frame they move. They are read with two and
//    one hardware-compared (2 x 2 filtered) taps.
//  - No multisampling on a software rasteriser (the window decides), and
//    decals come from a second program, so plain shapes do not pay for them.
//  - Instances are drawn per shape with instancing: one draw call per shape
//    and pass.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw_list.h"
#include "runtime/math.h"

namespace tumble {

class Scene;
class Visual;

struct RenderStats {
    int instances = 0;
    int drawCalls = 0;
    int staticShadowDraws = 0;  // times the still shapes' shadow map was drawn, since init
};

// Window pixels at the top and bottom that the screen widgets take; a camera
// that frames a box keeps the box out of them.
struct ViewInsets {
    float top = 0, bottom = 0;
};

// A rectangle of window pixels, y up from the bottom: [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void add(const PixelBox& b);
    // Clipped to a window of `width` x `height`.
    PixelBox within(int width, int height) const;
};

// A few boxes of window pixels: one box added over or near another (or
// costing little more drawn together) merges with it; past kMost boxes
// they all become one.
struct PixelBoxes {
    static constexpr std::size_t kMost = 6;
    std::vector<PixelBox> boxes;
    void add(PixelBox b);
    bool empty() const { return boxes.empty(); }
    void clear() { boxes.clear(); }
};

struct WidgetLayout;
// Window pixels at the top and bottom that bars and buttons take over the 3D view.
ViewInsets hudInsets(const WidgetLayout& layout, float width, float height);

class GlRenderer {
public:
    // The vertical field of view of a camera that frames no box is widened
    // for windows narrower than this (width / height).
    static constexpr float kDesignAspect = 9.0f / 16.0f;
    static constexpr int kStaticShadowSize = 1024;
    static constexpr int kMovingShadowSize = 512;
    // Frames a shape must stay put before its shadow joins the still map.
    static constexpr int kStillFrames = DrawList::kStillFrames;

    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL 3.3 core context. False with a message on failure.
    bool init(std::string& error);
    void shutdown();

    // The CPU half of a frame (no GL calls; benchmarks time it alone): walks
    // the scene into the instance list, places the camera for a drawable of
    // `width` x `height` pixels and computes signature().
    void prepare(const Scene& scene, int width, int height, const ViewInsets& insets, bool debugLines);
    void prepare(const Scene& scene) { prepare(scene, 1, 1, {}, false); }
    // Draws what prepare() gathered into the bound framebuffer (depth
    // attached); leaves it bound. With `only`, the scene is drawn in that box
    // alone (the shadow maps whole, as ever) and the scissor is left on there,
    // for the widgets drawn over it; the caller turns it off.
    void render(int width, int height, const PixelBoxes* only = nullptr);
    // After prepare(): adds to `boxes` the pixels in which the prepared
    // picture differs from the one render() last drew whole or in part at
    // this size. False when it must be drawn whole: nothing drawn yet,
    // another size, or something that changes every pixel (the camera, the
    // light, the sky, the still shapes, a shape come or gone).
    bool changedSince(int width, int height, PixelBoxes& boxes) const;
    void draw(const Scene& scene, int width, int height, bool debugLines, const ViewInsets& insets = {}) {
        prepare(scene, width, height, insets, debugLines);
        render(width, height);
    }
    // Equal signatures: the same picture.
    std::uint64_t signature() const { return signature_; }
    const RenderStats& stats() const { return stats_; }
    // A vertex array with no attributes, for passes that make their vertices from gl_VertexID.
    unsigned emptyVertexArray() const { return emptyVao_; }
    // What prepare() gathered.
    const DrawList& drawList() const { return list_; }

private:
    using Instance = DrawInstance;
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indices = 0;
    };
    // Uniform locations, looked up once when the programs are linked.
    struct SceneUniforms {
        int viewProjection = -1, stillLight = -1, movingLight = -1, lightDirection = -1, lightColor = -1,
            ambient = -1, cameraPosition = -1, texel = -1, stillMap = -1, movingMap = -1, surface = -1, decal = -1;
    };
    void placeCamera(const Scene& scene, int width, int height, const ViewInsets& insets);
    void placeLight(const Scene& scene);
    void drawInstances(const Mesh& mesh, std::size_t first, std::size_t count);
    void bindInstanceAttributes(std::size_t first);
    void drawShadowMap(unsigned fbo, int size, const float* lightMatrix, int group);
    static SceneUniforms sceneUniforms(unsigned program);
    void setSceneUniforms(unsigned program, const SceneUniforms& at);
    void setSurfaceTable(unsigned program, const SceneUniforms& at);
    // Goes on from `h`, the hash of the first `from` instances, over the rest of the frame.
    std::uint64_t hashFrame(std::uint64_t h, std::size_t from) const;
    // The window pixels that a shape, or the shadow of moving `casters` in the
    // moving map of `movingLight`, may cover in this frame's view; false if
    // some of it is behind the eye.
    bool shapeBox(const Instance& in, int width, int height, PixelBox& box) const;
    bool movingShadowBox(const float* movingLight, const Instance* casters, std::size_t count, int width, int height,
                         PixelBox& box) const;
    // The hash of what the picture depends on besides the moving shapes.
    std::uint64_t hashSetting() const;

    // The scene's shader twice: plain, and with decals, so that only boxes
    // with decals pay for drawing them.
    unsigned sceneProgram_ = 0, markedProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0, lineProgram_ = 0;
    SceneUniforms sceneUniforms_, markedUniforms_;
    int shadowLightUniform_ = -1, skyTopUniform_ = -1, skyBottomUniform_ = -1, lineViewProjectionUniform_ = -1;
    Mesh meshes_[3];
    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    unsigned shadowFbo_[2]{}, shadowTexture_[2]{}, clearShadow_ = 0;  // still, moving; a 1x1 map that shades nothing
    unsigned emptyVao_ = 0;
    unsigned lineVao_ = 0, lineBuffer_ = 0;

    DrawList list_;
    std::vector<float> lineVertices_;  // the debug lines: position, colour
    // The surface table the programs hold, by DrawList::surfacesVersion(); 0: none yet.
    std::uint64_t surfacesUploaded_ = 0;
    Vec3 eyeForSort_;

    // The camera and light of the prepared frame.
    float viewProjection_[16]{}, stillLight_[16]{}, movingLight_[16]{};
    float eye_[3]{}, lightDirection_[3]{}, lightColor_[3]{}, ambient_ = 0;
    float skyTop_[3]{}, skyBottom_[3]{};
    bool hasMoving_ = false, hasStill_ = false;
    // The still map holds the still casters of this signature, seen from this light.
    std::uint64_t stillSignature_ = 0, stillMapSignature_ = 1;
    bool stillMapValid_ = false;

    std::uint64_t signature_ = 0;
    RenderStats stats_;

    // What render() last drew: the moving shapes (from the first moving
    // instance on), the moving map's light, the rest as one hash and the
    // size; and the world box that holds every shape of both frames.
    std::uint64_t setting_ = 0, drawnSetting_ = 0;
    std::vector<Instance> drawnMoving_;
    float drawnMovingLight_[16]{};
    bool drawnValid_ = false;
    int drawnWidth_ = 0, drawnHeight_ = 0;
    mutable DrawBounds shapesBounds_;  // changedSince()'s, for movingShadowBox()
};

}  // namespace tumble
