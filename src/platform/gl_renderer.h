#pragma once
// Draws a scene's 3D view with OpenGL 3.3 core: a sky gradient, every
// active Visual (box, sphere, quad) lit by the scene's directional light with
// a PCF-filtered shadow map and ambient light, boxes with a darkened edge so
// that tiles read by lightness and outline as well as by hue, and, on demand,
// the debug rays and lines.
//
// Instances are gathered into one buffer a frame and drawn per shape with
// instancing (one draw call per shape and pass), so the cost per frame is a
// walk of the scene and one buffer upload.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/math.h"

namespace tumble {

class Scene;

struct RenderStats {
    int instances = 0;
    int drawCalls = 0;
};

class GlRenderer {
public:
    // The vertical field of view is widened for windows narrower than this
    // (width / height), so a board framed for a portrait phone stays framed.
    static constexpr float kDesignAspect = 9.0f / 16.0f;
    static constexpr int kShadowSize = 2048;

    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL 3.3 core context. False with a message on failure.
    bool init(std::string& error);
    void shutdown();

    // Draws into the bound framebuffer of `width` x `height` pixels (depth
    // attached); leaves it bound.
    void draw(const Scene& scene, int width, int height, bool debugLines);
    // The CPU half of draw(): walks the scene and fills the instance list
    // (no GL calls; benchmarks time it alone).
    void prepare(const Scene& scene);
    const RenderStats& stats() const { return stats_; }
    // A vertex array with no attributes, for passes that make their vertices from gl_VertexID.
    unsigned emptyVertexArray() const { return emptyVao_; }

private:
    struct Instance {
        float model[16];
        float color[4];
        float extent[4];  // world size of the unit shape (xyz), shape kind (w)
    };
    struct Mesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indices = 0;
    };

    void drawInstances(const Mesh& mesh, std::size_t first, std::size_t count);
    void bindInstanceAttributes(std::size_t first);

    unsigned sceneProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0, lineProgram_ = 0;
    Mesh meshes_[3];
    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    unsigned emptyVao_ = 0;
    unsigned lineVao_ = 0, lineBuffer_ = 0;

    // Gathered each frame: opaque instances grouped by shape, then transparent ones back to front.
    std::vector<Instance> instances_;
    std::size_t shapeFirst_[3]{}, shapeCount_[3]{};
    std::size_t transparentFirst_ = 0;
    std::vector<Instance> scratch_[3];
    struct Transparent {
        Instance instance;
        int shape;
        float depth;
    };
    std::vector<Transparent> transparent_;
    std::vector<float> lineVertices_;
    Vec3 boundsMin_, boundsMax_;
    RenderStats stats_;
};

}  // namespace tumble
