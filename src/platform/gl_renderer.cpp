/*
 * Draws a gathered scene with OpenGL and works out which window pixels differ from the last
 * drawing. prepare() does the CPU half: it places the camera, gathers the instances, fits the
 * light to their bounds and hashes the result. render() then uploads the instances, refreshes the
 * shadow maps and draws opaque shapes, sky, transparent shapes and debug lines, whole or inside
 * given boxes. It keeps a copy of the moving instances it drew, which changedSince() compares with
 * the newly prepared ones. The calls therefore go init(), then prepare(), optionally
 * changedSince(), then render(), with the GL context current for init(), render() and shutdown().
 */
#include "platform/gl_renderer.h"

#include "platform/frame_hash.h"
#include "platform/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "platform/gl_shader.h"
#include "platform/widget_layout.h"
#include "runtime/scene.h"
#include "runtime/visual.h"

namespace tumble {

namespace {

// The decal shapes' kinds, as decalShape() in the scene shader reads them.
static_assert(int(DecalShape::Kind::None) == 0 && int(DecalShape::Kind::Box) == 1 &&
              int(DecalShape::Kind::Circle) == 2 && int(DecalShape::Kind::Arrow) == 3 &&
              int(DecalShape::Kind::Cracks) == 4);

// The surface table's rows, as the shaders declare them.
const std::string kSurfaceRows = "#define SURFACE_ROWS " + std::to_string(DrawList::kSurfaceRows) + "\n";

// The locations here are a contract with init() and bindInstanceAttributes(): 0 and 1 come from
// the mesh, 2 to 5 are the four columns of the model matrix, and 6, 7 and 8 are colour, extent and
// style. The lower limit on the extent avoids dividing by zero for a flat shape. vLocal stays in
// the unit cube, so the fragment shader can tell a box's faces and edges whatever its size.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iExtent;
layout(location = 8) in vec4 iStyle;
uniform mat4 uViewProjection;
uniform mat4 uStillLight;
uniform mat4 uMovingLight;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vColor;
out vec4 vExtent;
flat out vec4 vStyle;
out vec4 vStill;
out vec4 vMoving;
void main() {
    vec4 world = iModel * vec4(aPosition, 1.0);
    vec3 s = max(abs(iExtent.xyz), vec3(1e-5));
    // mat3(model) is rotation * scale; dividing by scale squared leaves rotation / scale,
    // the normal matrix of a non-uniformly scaled shape.
    vNormal = mat3(iModel) * (aNormal / (s * s));
    vWorld = world.xyz;
    vLocal = aPosition;
    vColor = iColor;
    vExtent = iExtent;
    vStyle = iStyle;
    vStill = uStillLight * world;
    vMoving = uMovingLight * world;
    gl_Position = uViewProjection * world;
}
)";

// Compiled twice, with and without SYMBOLS, so that shapes without a decal skip its cost. A point
// is as dark as the darker of the two shadow maps says, and both are always sampled. Decal,
// stripes and edge darkening apply to boxes only, told by a shape kind below 0.5. The roll-off
// starts at 0.78: a colour value of 1.0 becomes 0.78 + 0.22 / 1.99, about 0.89. Glow is added
// after it, so it can still reach full white.
const char* kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec4 vColor;
in vec4 vExtent;
flat in vec4 vStyle;
in vec4 vStill;
in vec4 vMoving;
uniform sampler2DShadow uStillMap;
uniform sampler2DShadow uMovingMap;
uniform vec2 uTexel;  // one texel of the still and of the moving map
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCameraPosition;
// Per surface row: (stripes a unit, stripe shade, glow edge, 0); row 0 plain.
uniform vec4 uSurface[SURFACE_ROWS];
out vec4 fragColor;

// Two hardware-compared (2 x 2 filtered) taps apart: a soft edge a few texels wide.
float visible(sampler2DShadow map, vec4 lp, float texel, float bias) {
    vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
    float z = p.z - bias;
    float s = 1.2 * texel;
    return 0.5 * (texture(map, vec3(p.x - s, p.y - s * 0.5, z)) + texture(map, vec3(p.x + s, p.y + s * 0.5, z)));
}

float box2(vec2 p, vec2 b) {
    vec2 q = abs(p) - b;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
}

float segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    return length(pa - ba * clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0));
}

// An arrow pointing along +x: a triangular head and a shaft.
float arrow(vec2 p) {
    float head = max(max(-p.x - 0.04, p.x - 0.32), (abs(p.y) - (0.32 - p.x) * 0.95) * 0.72);
    return min(head, box2(p - vec2(-0.17, 0.0), vec2(0.17, 0.065)));
}

// A pattern of crack lines across the face: the distance to the nearest.
float cracks(vec2 p) {
    vec2 c = vec2(-0.06, 0.03), k = vec2(0.13, -0.15);
    float d = min(segment(p, c, vec2(-0.46, 0.22)), segment(p, c, vec2(0.16, 0.46)));
    d = min(d, min(segment(p, c, k), segment(p, k, vec2(0.46, -0.08))));
    return min(d, min(segment(p, k, vec2(-0.03, -0.46)), segment(p, vec2(-0.24, 0.12), vec2(-0.3, -0.2))));
}

#ifdef SYMBOLS
// Per surface row: the decal's two shapes (kind, halfX, halfZ, line), then
// their turns as directions (x0, z0, x1, z1).
uniform vec4 uDecal[3 * SURFACE_ROWS];

// One shape's signed distance (negative inside); 1 for none.
float decalShape(vec4 shape, vec2 turn, vec2 p) {
    int kind = int(shape.x + 0.5);
    if (kind == 0) return 1.0;
    vec2 q = vec2(dot(p, turn), turn.x * p.y - turn.y * p.x);
    float d = kind == 1 ? box2(q, shape.yz) : kind == 2 ? length(q) - shape.y : kind == 3 ? arrow(q) : cracks(q);
    return shape.w > 0.0 ? abs(d) - shape.w : d;
}

// The signed distance of a decal on a box's top, p in [-0.5, 0.5] across the
// top, turned by `quarters` quarter turns.
float symbol(int row, float quarters, vec2 p) {
    float a = quarters * 1.5708;
    p = mat2(cos(a), sin(a), -sin(a), cos(a)) * p;
    int at = 3 * row;
    vec4 turns = uDecal[at + 2];
    return min(decalShape(uDecal[at], turns.xy, p), decalShape(uDecal[at + 1], turns.zw, p));
}
#endif

void main() {
    vec3 n = normalize(vNormal);
    if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;  // quads are seen from both sides
    int row = int(vStyle.x + 0.5);
    vec4 surface = uSurface[row];
    vec3 base = vColor.rgb;
    float facing = max(dot(n, -uLightDirection), 0.0);
    float bias = mix(0.004, 0.0012, facing);
    // The moving map is finer than the still one: one filtered tap is as soft.
    vec3 m = vMoving.xyz / vMoving.w * 0.5 + 0.5;
    float shade = min(visible(uStillMap, vStill, uTexel.x, bias), texture(uMovingMap, vec3(m.xy, m.z - bias)));
    float lit = facing * shade;
    // Ambient a little brighter from above, and sides darker than tops, so a
    // box's top reads apart from its sides.
    float sky = 0.85 + 0.15 * n.y;
    float side = mix(0.84, 1.0, clamp(n.y, 0.0, 1.0));
    // A soft fill from the viewer, so faces turned from the light keep their colour.
    float fill = 0.1 * max(dot(n, normalize(uCameraPosition - vWorld)), 0.0);
    if (vExtent.w < 0.5) {
#ifdef SYMBOLS
        // The decal, on the top face.
        if (vLocal.y > 0.49 && n.y > 0.5) {
            float d = symbol(row, vStyle.z, vLocal.xz);
            float w = max(fwidth(d), 1e-4);
            float ink = 1.0 - smoothstep(-w, w, d);
            float lum = dot(base, vec3(0.3, 0.59, 0.11));
            vec3 inkColor = lum > 0.5 ? base * 0.3 : mix(base, vec3(1.0), 0.85);
            base = mix(base, inkColor, ink);
        }
#endif
        if (surface.x > 0.0) base *= fract(dot(vWorld, vec3(surface.x))) < 0.5 ? surface.y : 1.0;  // stripes
    }
    vec3 color = base * (uAmbient * sky + fill + uLightColor * lit) * side;
    if (vExtent.w < 0.5) {
        // Boxes: darken a band along every edge. d is the distance to each pair of
        // faces in world units; on a face the smallest is 0, the next one is the
        // distance to the nearest edge of that face.
        vec3 d = (0.5 - abs(vLocal)) * abs(vExtent.xyz);
        float lo = min(d.x, min(d.y, d.z));
        float hi = max(d.x, max(d.y, d.z));
        float edge = d.x + d.y + d.z - lo - hi;
        color *= mix(0.62, 1.0, smoothstep(0.0, 0.06, edge));
    }
    // Glow, perhaps only towards the top face's border.
    float glow = vStyle.y;
    if (surface.z > 0.0) glow *= smoothstep(surface.z, 0.5, max(abs(vLocal.x), abs(vLocal.z))) * step(0.49, vLocal.y);
    // Light tops roll off softly instead of clipping to white, so they keep their tint.
    vec3 over = max(color - 0.78, 0.0);
    color = min(color, 0.78) + over / (1.0 + over * 4.5);
    color += vColor.rgb * glow;
    fragColor = vec4(color, vColor.a);
}
)";

// Reads locations 0 and 2 only, so the shadow passes use the same vertex arrays and instance
// buffer as the view.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * iModel * vec4(aPosition, 1.0); }
)";

// Depth is written without any fragment output, and the shadow framebuffers have no colour
// attachment.
const char* kShadowFragment = R"(
void main() {}
)";

// The sky: drawn after the opaque shapes at the far plane, so it costs only
// the pixels they leave. A gradient with a soft light behind the board and
// darker corners, for some depth.
const char* kSkyVertex = R"(
out vec2 vScreen;
void main() {
    vec2 p = )" TUMBLE_FULL_SCREEN_CORNER R"(;
    vScreen = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vScreen;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    vec3 c = mix(uBottom, uTop, smoothstep(-1.0, 1.0, vScreen.y));
    float halo = 1.0 - smoothstep(0.0, 1.25, length(vec2(vScreen.x * 0.75, vScreen.y + 0.15)));
    c = mix(c, min(uBottom * 1.06 + 0.03, vec3(1.0)), halo * 0.45);
    c *= 1.0 - 0.16 * vScreen.x * vScreen.x * (1.0 - vScreen.y) * 0.5;  // lower corners darker
    fragColor = vec4(c, 1.0);
}
)";

// Line vertices are already in world space and carry their own colour, seven floats each, as
// prepare() lays them out.
const char* kLineVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProjection * vec4(aPosition, 1.0); }
)";

const char* kLineFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

struct Vertex {
    float position[3];
    float normal[3];
};

// Every face has its own four corners, 24 vertices in all, because a shared corner could hold only
// one normal and the faces would not be flat.
void boxMesh(std::vector<Vertex>& v, std::vector<unsigned>& idx) {
    // Each face: normal axis n, with two tangent axes.
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        glm::vec3 normal(n[0], n[1], n[2]);
        // The first tangent must not be parallel to the normal, or the cross product would vanish:
        // x serves the top and bottom, y the other four. For the normal (1, 0, 0) the tangents are
        // y and z, and the first corner is (0.5, -0.5, -0.5).
        glm::vec3 u = std::fabs(n[1]) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        glm::vec3 w = glm::cross(normal, u);
        auto base = unsigned(v.size());
        for (auto [a, b] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            glm::vec3 p = 0.5f * (normal + float(a) * u + float(b) * w);
            v.push_back({{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}});
        }
        for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + i);
    }
}

// A grid of 21 rings with 33 points each. The last point of a ring repeats the first, so that
// index arithmetic never has to wrap around. Radius 0.5 keeps it inside the unit cube, which the
// pixel boxes rely on.
void sphereMesh(std::vector<Vertex>& v, std::vector<unsigned>& idx) {
    const int slices = 32, stacks = 20;
    for (int i = 0; i <= stacks; ++i) {
        float phi = std::numbers::pi_v<float> * float(i) / stacks;
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * std::numbers::pi_v<float> * float(j) / slices;
            glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            v.push_back({{0.5f * n.x, 0.5f * n.y, 0.5f * n.z}, {n.x, n.y, n.z}});
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // `b` lies one ring below `a`, 33 vertices further on: for i = 1, j = 2 they are 35
            // and 68. At the poles one triangle of each pair has no area.
            unsigned a = unsigned(i * (slices + 1) + j), b = a + unsigned(slices + 1);
            for (unsigned k : {a, b, a + 1, a + 1, b, b + 1}) idx.push_back(k);
        }
}

void quadMesh(std::vector<Vertex>& v, std::vector<unsigned>& idx) {
    // A unit square in the xy plane, facing -z (towards a camera behind it); the
    // shader lights whichever side is seen.
    for (auto [x, y] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
        v.push_back({{x, y, 0}, {0, 0, -1}});
    for (unsigned i : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(i);
}

glm::vec3 toGlm(Vec3 v) { return {v.x, v.y, v.z}; }

// Both glm and the GL_FALSE uploads use column-major order, so the bytes go across unchanged.
void copyMatrix(const glm::mat4& m, float* out) { std::memcpy(out, glm::value_ptr(m), 16 * sizeof(float)); }

// The world box of an instance of a unit shape (every mesh fits in the unit cube).
DrawBounds worldBox(const DrawInstance& in) {
    const float* m = in.model;
    DrawBounds b;
    for (int k = 0; k < 3; ++k) {
        // The same sum as in DrawList::emit(), but needed for every instance here, since shapes
        // that cast no shadow can still receive one.
        float half = 0.5f * (std::fabs(m[k]) + std::fabs(m[4 + k]) + std::fabs(m[8 + k]));
        (&b.lo.x)[k] = m[12 + k] - half;
        (&b.hi.x)[k] = m[12 + k] + half;
    }
    return b;
}

// Grows `box` by the window pixel of world point `p` seen through
// `viewProjection`; false if the point is not in front of the eye.
bool addPixel(const float* viewProjection, glm::vec3 p, int width, int height, glm::vec2& lo, glm::vec2& hi) {
    glm::vec4 c = glm::make_mat4(viewProjection) * glm::vec4(p, 1.0f);
    // A point level with or behind the eye has no usable pixel; dividing by such a w would mirror
    // it or blow it up. The callers pass the false on, and changedSince() then gives up on a
    // partial drawing.
    if (c.w < 1e-4f) return false;
    // From -1..1 to pixels, counted from the bottom left as glScissor does: 0.5 across an 800
    // pixel window is 0.75 * 800 = 600.
    glm::vec2 q((c.x / c.w * 0.5f + 0.5f) * float(width), (c.y / c.w * 0.5f + 0.5f) * float(height));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
    return true;
}

// The pixels between `lo` and `hi`, with room for how triangles and
// derivatives round at the edges.
PixelBox pixelsAround(glm::vec2 lo, glm::vec2 hi) {
    // No point was ever added, so there is nothing to cover.
    if (lo.x > hi.x) return {};
    constexpr float kRoom = 2, kFar = 1e6f;
    // Converting a float outside the range of int is undefined, and a point close to the eye can
    // land extremely far out.
    lo = glm::clamp(lo, glm::vec2(-kFar), glm::vec2(kFar));
    hi = glm::clamp(hi, glm::vec2(-kFar), glm::vec2(kFar));
    // Rounded outwards: 10.3 to 20.5 becomes 8 to 23.
    return {int(std::floor(lo.x - kRoom)), int(std::floor(lo.y - kRoom)), int(std::ceil(hi.x + kRoom)),
            int(std::ceil(hi.y + kRoom))};
}

}  // namespace

// Empty boxes are left out on both sides, as their coordinates would otherwise pull the union
// towards a place where nothing changed.
void PixelBox::add(const PixelBox& b) {
    if (b.empty()) return;
    if (empty()) {
        *this = b;
        return;
    }
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
}

// Keeps the list short by joining boxes whose union wastes little area. The order of the calls can
// change which boxes come out, but each added pixel stays covered.
void PixelBoxes::add(PixelBox b) {
    if (b.empty()) return;
    auto area = [](const PixelBox& x) { return double(x.x1 - x.x0) * double(x.y1 - x.y0); };
    // After a merge the search starts over, because the grown box may now be worth joining with
    // one it was compared with before. Each merge removes an entry, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            // Two 100 x 100 boxes 20 pixels apart in a row have a union of 22000, under the limit
            // of 1.3 * 20000 + 4096 = 30096, and are joined. Placed corner to corner with a gap of
            // 100 both ways, the union is 90000 and they stay apart.
            PixelBox both = b;
            both.add(boxes[i]);
            // Drawing a box again costs its draw calls; a little more area is cheaper.
            if (area(both) <= 1.3 * (area(b) + area(boxes[i])) + 64 * 64) {
                b = both;
                boxes.erase(boxes.begin() + std::ptrdiff_t(i));
                merged = true;
                break;
            }
        }
    }
    boxes.push_back(b);
    // Past the limit a single box around everything replaces the list, which bounds the number of
    // passes in render().
    if (boxes.size() > kMost) {
        PixelBox all;
        for (const PixelBox& x : boxes) all.add(x);
        boxes.assign(1, all);
    }
}

PixelBox PixelBox::within(int width, int height) const {
    // A box wholly outside the window comes out with its sides crossed; it is returned as the
    // plain empty box, which PixelBoxes::add() ignores.
    PixelBox b{std::max(x0, 0), std::max(y0, 0), std::min(x1, width), std::min(y1, height)};
    return b.empty() ? PixelBox{} : b;
}

// Deletes GL objects if there are any, so the context must still be current then, unless
// shutdown() has already run.
GlRenderer::~GlRenderer() { shutdown(); }

// Stops at the first failure with `error` set. What was made up to then stays in the members, and
// shutdown() releases it.
bool GlRenderer::init(std::string& error) {
    // The row count has to come before the shader text, which sizes its uniform arrays with it.
    const std::string plain = kSurfaceRows + kSceneFragment, decals = kSurfaceRows + "#define SYMBOLS 1\n" + kSceneFragment;
    if (!(sceneProgram_ = compileProgram("scene", kSceneVertex, plain.c_str(), error))) return false;
    if (!(markedProgram_ = compileProgram("scene with decals", kSceneVertex, decals.c_str(), error))) return false;
    if (!(shadowProgram_ = compileProgram("shadow", kShadowVertex, kShadowFragment, error))) return false;
    if (!(skyProgram_ = compileProgram("sky", kSkyVertex, kSkyFragment, error))) return false;
    if (!(lineProgram_ = compileProgram("lines", kLineVertex, kLineFragment, error))) return false;
    // A uniform the program does not use gets location -1. That is how the plain program has no
    // decal table, and setSurfaceTable() tests for it.
    sceneUniforms_ = sceneUniforms(sceneProgram_);
    markedUniforms_ = sceneUniforms(markedProgram_);
    shadowLightUniform_ = glGetUniformLocation(shadowProgram_, "uLightViewProjection");
    skyTopUniform_ = glGetUniformLocation(skyProgram_, "uTop");
    skyBottomUniform_ = glGetUniformLocation(skyProgram_, "uBottom");
    lineViewProjectionUniform_ = glGetUniformLocation(lineProgram_, "uViewProjection");

    glGenBuffers(1, &instanceBuffer_);
    // In the order of DrawShape, because a shape's number is used directly as the index into
    // meshes_.
    void (*builders[3])(std::vector<Vertex>&, std::vector<unsigned>&) = {boxMesh, sphereMesh, quadMesh};
    for (int s = 0; s < 3; ++s) {
        std::vector<Vertex> vertices;
        std::vector<unsigned> indices;
        builders[s](vertices, indices);
        Mesh& m = meshes_[s];
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
        glGenBuffers(1, &m.ibo);
        // The vertex array records the index buffer bound while it is bound itself, so
        // drawInstances() needs to bind only the array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned)), indices.data(),
                     GL_STATIC_DRAW);
        m.indices = int(indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // A divisor of 1 advances these once per instance instead of once per vertex. Their
        // pointers are not set here: they depend on where a run of instances starts, so
        // bindInstanceAttributes() sets them before every draw.
        for (int i = 2; i <= 8; ++i) {
            glEnableVertexAttribArray(GLuint(i));
            glVertexAttribDivisor(GLuint(i), 1);
        }
    }

    // 16-bit depth maps: plenty over a board's depth range. Filtered
    // comparisons give each tap a 2 x 2 blend for free.
    auto depthTexture = [](unsigned& texture, int size, const void* pixels) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                     pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Makes a lookup return how much of the footprint passes the comparison instead of the
        // depth itself, which is what sampler2DShadow expects. With LEQUAL, 1 means lit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    };
    const int sizes[2] = {kStaticShadowSize, kMovingShadowSize};
    for (int i = 0; i < 2; ++i) {
        depthTexture(shadowTexture_[i], sizes[i], nullptr);
        glGenFramebuffers(1, &shadowFbo_[i]);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_[i]);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_[i], 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so drawing and reading colour are switched off; desktop
        // GL may otherwise call the framebuffer incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the shadow map framebuffer is incomplete";
            return false;
        }
    }
    // One texel at the greatest depth passes every comparison, so it reads as fully lit. render()
    // binds it in place of a map that has no casters, and the shader needs no special case.
    const unsigned short farthest = 0xffff;
    depthTexture(clearShadow_, 1, &farthest);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    stillMapValid_ = false;

    // The sky triangle takes its corners in the shader and has no attributes, yet the core profile
    // still requires a bound vertex array to draw.
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glBindVertexArray(lineVao_);
    glGenBuffers(1, &lineBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glEnableVertexAttribArray(0);
    // Seven floats a vertex: position, then colour with alpha.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

// May be called more than once, and after an init() that failed partway: zero names are ignored by
// the GL delete calls, and every member is reset at the end.
void GlRenderer::shutdown() {
    if (!sceneProgram_ && !instanceBuffer_) return;
    for (Mesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m = {};
    }
    for (unsigned* p : {&sceneProgram_, &markedProgram_, &shadowProgram_, &skyProgram_, &lineProgram_}) {
        if (*p) glDeleteProgram(*p);
        *p = 0;
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &lineBuffer_);
    glDeleteTextures(2, shadowTexture_);
    glDeleteTextures(1, &clearShadow_);
    glDeleteFramebuffers(2, shadowFbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &lineVao_);
    instanceBuffer_ = lineBuffer_ = clearShadow_ = emptyVao_ = lineVao_ = 0;
    shadowTexture_[0] = shadowTexture_[1] = shadowFbo_[0] = shadowFbo_[1] = 0;
    instanceCapacity_ = 0;
    stillMapValid_ = false;
    // The table values lived in the deleted programs. Version 0 never matches a gathered list,
    // whose version is at least 1, so the next render() uploads them again.
    surfacesUploaded_ = 0;
    drawnValid_ = false;
}

// Sets the view matrix, the eye and the sky colours from the first camera, or from defaults when
// the scene has none. A camera with a frame size is moved so that its box fills the part of the
// window the widgets leave free; its own position then does not matter, only its direction. Any
// other camera stays where it is. It runs before the gathering, which sorts by the eye set here.
void GlRenderer::placeCamera(const Scene& scene, int width, int height, const ViewInsets& insets) {
    const Camera* camera = scene.findFirst<Camera>();
    Camera fallback;
    const Camera& cam = camera ? *camera : fallback;
    glm::vec3 eye(0, 8, -8), forward = glm::normalize(glm::vec3(0, -1, 1)), up(0, 1, 0);
    if (camera) {
        const GameObject& o = camera->gameObject();
        eye = toGlm(o.position());
        forward = toGlm(o.rotation() * Vec3{0, 0, 1});
        up = toGlm(o.rotation() * Vec3{0, 1, 0});
    }
    float w = float(std::max(width, 1)), h = float(std::max(height, 1));
    float aspect = w / h;
    // The limits keep the projection valid whatever the scene asks for: an angle short of 180
    // degrees, a near plane above 0 and a far plane at least twice as far away.
    float fov = glm::radians(std::clamp(cam.fieldOfView, 1.0f, 170.0f));
    float nearPlane = std::max(cam.nearPlane, 1e-3f), farPlane = std::max(cam.farPlane, nearPlane * 2);
    glm::mat4 projection;
    bool framed = camera && (cam.frameSize.x > 0 || cam.frameSize.y > 0 || cam.frameSize.z > 0);
    if (framed) {
        // The band of the window the widgets leave free.
        float top = std::clamp(insets.top, 0.0f, h * 0.4f), bottom = std::clamp(insets.bottom, 0.0f, h * 0.4f);
        // With h = 1000, top 150 and bottom 50 the band is 0.8 of the height. Each inset is held
        // to 40 percent, so at least 0.2 is left.
        float band = std::max((h - top - bottom) / h, 0.2f);
        float bandAspect = aspect / band;
        // The slopes of the view's edges: a point at depth z is inside while its sideways distance
        // is at most tx * z.
        float ty = std::tan(fov / 2) * 0.92f, tx = ty * bandAspect;  // a little room at the edges
        glm::vec3 right = glm::normalize(glm::cross(up, forward));
        // The box's corners, from the camera parent's space to the world.
        const GameObject* parent = camera->gameObject().parent();
        Vec3 pp = parent ? parent->position() : Vec3{};
        Quat pr = parent ? parent->rotation() : Quat{};
        Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        Vec3 centre = pp + pr * Vec3::scale(ps, cam.frameCenter);
        glm::vec3 c = toGlm(centre);
        glm::vec3 corners[8];
        for (int i = 0; i < 8; ++i) {
            Vec3 k{(i & 1 ? 0.5f : -0.5f) * cam.frameSize.x, (i & 2 ? 0.5f : -0.5f) * cam.frameSize.y,
                   (i & 4 ? 0.5f : -0.5f) * cam.frameSize.z};
            glm::vec3 rel = toGlm(pr * Vec3::scale(ps, k));
            // In camera axes relative to the box's centre: right, up, forward.
            corners[i] = {glm::dot(rel, right), glm::dot(rel, up), glm::dot(rel, forward)};
        }
        // Back off until every corner is inside the band, then centre what is
        // seen (the near side looks larger); a few rounds settle it.
        float ox = 0, oy = 0, d = 1;
        for (int round = 0; round < 4; ++round) {
            d = 0;
            for (const glm::vec3& k : corners)
                d = std::max({d, std::fabs(k.x - ox) / tx - k.z, std::fabs(k.y - oy) / ty - k.z});
            float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
            for (const glm::vec3& k : corners) {
                float depth = std::max(k.z + d, 1e-3f);
                x0 = std::min(x0, (k.x - ox) / depth);
                x1 = std::max(x1, (k.x - ox) / depth);
                y0 = std::min(y0, (k.y - oy) / depth);
                y1 = std::max(y1, (k.y - oy) / depth);
            }
            // The middle of the seen range is a slope; times d it becomes a sideways move at the
            // centre's depth. Moving changes how far back the eye must be, hence the further
            // rounds.
            ox += (x0 + x1) / 2 * d;
            oy += (y0 + y1) / 2 * d;
        }
        eye = c - forward * d + right * ox + up * oy;
        // The eye may have backed off past the camera's own far plane, which would cut the board
        // away.
        farPlane = std::max(farPlane, d * 3);
        // Project for the band, then move the band to its place on the window.
        glm::mat4 toBand(1.0f);
        toBand[1][1] = band;
        // Shifts the band's middle to its place, in units of -1 to 1. With bottom 50, top 150 and
        // h = 1000 the band runs from 50 to 850, its middle is 450, and (50 + 850) / 1000 - 1 =
        // -0.1.
        toBand[3][1] = (bottom + (h - top)) / h - 1;
        projection = toBand * glm::perspectiveLH_NO(fov, bandAspect, nearPlane, farPlane);
    } else {
        // The vertical angle grows as the window narrows. At half the design's aspect, 60 degrees
        // becomes 2 * atan(0.577 * 2), about 98.
        if (aspect < kDesignAspect)  // keep the design's horizontal view in a narrower window
            fov = std::min(2 * std::atan(std::tan(fov / 2) * kDesignAspect / aspect), glm::radians(170.0f));
        projection = glm::perspectiveLH_NO(fov, aspect, nearPlane, farPlane);
    }
    copyMatrix(projection * glm::lookAtLH(eye, eye + forward, up), viewProjection_);
    eye_[0] = eye.x;
    eye_[1] = eye.y;
    eye_[2] = eye.z;
    eyeForSort_ = {eye.x, eye.y, eye.z};
    for (int k = 0; k < 3; ++k) {
        skyTop_[k] = (&cam.skyTop.r)[k];
        skyBottom_[k] = (&cam.skyBottom.r)[k];
    }
}

// Reads the bounds of the gathered list, so it must come after the gathering. Besides direction
// and colour it fits the matrices of both shadow maps.
void GlRenderer::placeLight(const Scene& scene) {
    // The first light's forward direction, else a light from above and behind.
    const Light* light = scene.findFirst<Light>();
    Light defaultLight;
    const Light& lit = light ? *light : defaultLight;
    glm::vec3 direction = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));
    if (light) {
        glm::vec3 d = toGlm(light->gameObject().rotation() * Vec3{0, 0, 1});
        // A direction too short to normalize keeps the default instead of turning into NaN.
        if (glm::length(d) > 1e-4f) direction = glm::normalize(d);
    }
    float k = std::max(lit.intensity, 0.0f);
    for (int i = 0; i < 3; ++i) {
        lightDirection_[i] = direction[i];
        lightColor_[i] = (&lit.color.r)[i] * k;
    }
    ambient_ = lit.ambient;

    // Both maps look along the light from the same place, fitted to the
    // still shapes (or, with none, to the moving ones), so the still map
    // stays valid while only moving shapes change.
    const DrawBounds &stillBounds = list_.stillBounds(), &movingBounds = list_.movingBounds();
    hasStill_ = !stillBounds.empty();
    hasMoving_ = !movingBounds.empty();
    const DrawBounds& fit = hasStill_ ? stillBounds : movingBounds;
    // Without casters the matrices keep their old values. That does no harm to the picture, since
    // both flags are false and render() binds the fully lit map.
    if (fit.empty()) return;
    glm::vec3 lo = toGlm(fit.lo), hi = toGlm(fit.hi);
    glm::vec3 centre = (lo + hi) * 0.5f;
    // Half the diagonal is the radius of a sphere around the box, so the map covers it from any
    // light direction: a 6 x 2 x 3 box has a diagonal of 7 and a radius of 3.5. The minimum keeps
    // a tiny scene from giving a degenerate matrix.
    float radius = std::max(glm::length(hi - lo) * 0.5f, 0.5f);
    // The up vector must not be parallel to the light, or the view matrix would have no sideways
    // axis.
    glm::vec3 lightUp = std::fabs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The light's eye stands two radii before the centre and the depth range is four, so there is
    // a radius to spare before and behind the fitted sphere for moving shapes outside it.
    glm::mat4 view = glm::lookAtLH(centre - direction * (2 * radius), centre, lightUp);
    copyMatrix(glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 4 * radius) * view, stillLight_);
    if (hasMoving_) {
        // The moving map covers the moving shapes with some room, with texels
        // about half the still map's, so that one tap there is as soft as four here.
        glm::vec2 a(1e30f), b(-1e30f);
        for (int i = 0; i < 8; ++i) {
            glm::vec3 corner(i & 1 ? movingBounds.hi.x : movingBounds.lo.x, i & 2 ? movingBounds.hi.y : movingBounds.lo.y,
                             i & 4 ? movingBounds.hi.z : movingBounds.lo.z);
            glm::vec4 v = view * glm::vec4(corner, 1);
            a = glm::min(a, glm::vec2(v));
            b = glm::max(b, glm::vec2(v));
        }
        glm::vec2 mid = (a + b) * 0.5f;
        // The last term is a lower limit on the size: with it a moving texel is 2 * half /
        // kMovingShadowSize = radius / kStaticShadowSize across, half of a still texel. Shapes
        // spread wider than that get coarser texels.
        float half = std::max({(b.x - a.x) / 2 + 0.6f, (b.y - a.y) / 2 + 0.6f,
                               radius * 0.5f * float(kMovingShadowSize) / float(kStaticShadowSize)});
        copyMatrix(glm::orthoLH_NO(mid.x - half, mid.x + half, mid.y - half, mid.y + half, 0.0f, 4 * radius) * view,
                   movingLight_);
    }
}

// Continues the hash `h` with the instances from `from` on and with the view, light, sky and
// lines. Whatever prepare() comes to feed into the picture has to be added here too, or a changed
// frame would pass for the old one.
std::uint64_t GlRenderer::hashFrame(std::uint64_t h, std::size_t from) const {
    const std::vector<Instance>& instances = list_.instances();
    h = mixFrameHash(h, instances.data() + from, (instances.size() - from) * sizeof(Instance));
    const std::uint64_t surfaces = list_.surfacesVersion();
    h = mixFrameHash(h, &surfaces, sizeof surfaces);
    h = mixFrameHash(h, viewProjection_, sizeof viewProjection_);
    h = mixFrameHash(h, lightDirection_, sizeof lightDirection_);
    h = mixFrameHash(h, lightColor_, sizeof lightColor_);
    h = mixFrameHash(h, &ambient_, sizeof ambient_);
    h = mixFrameHash(h, skyTop_, sizeof skyTop_);
    h = mixFrameHash(h, skyBottom_, sizeof skyBottom_);
    h = mixFrameHash(h, lineVertices_.data(), lineVertices_.size() * sizeof(float));
    return h;
}

// Makes no GL calls, so a frame can be prepared and its signature compared before deciding whether
// to draw. The order matters: the camera gives the eye for sorting, the gathering gives the bounds
// for the light, and the hashes read the results of all three.
void GlRenderer::prepare(const Scene& scene, int width, int height, const ViewInsets& insets, bool debugLines) {
    placeCamera(scene, width, height, insets);
    list_.gather(scene, scene.time(), eyeForSort_);
    placeLight(scene);
    lineVertices_.clear();
    if (debugLines)
        for (const DebugLine& l : scene.debugLines())
            for (Vec3 p : {l.start, l.end})
                lineVertices_.insert(lineVertices_.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    // The still groups lead the instance list: their bytes are hashed once,
    // and both the still map's signature and the frame's go on from there.
    static_assert(kStillGroup == 0 && kStillDecalGroup == 1 && kMovingGroup == 2);
    const std::size_t stillEnd = list_.first(kMovingGroup, 0);
    const std::uint64_t still = mixFrameHash(kFrameHashSeed, list_.instances().data(), stillEnd * sizeof(Instance));
    // The still map depends on the still instances and on the light matrix alone, so a moving
    // camera does not make it stale.
    stillSignature_ = mixFrameHash(still, stillLight_, sizeof stillLight_);
    signature_ = hashFrame(still, stillEnd);
    // Last, because it builds on the still signature just set.
    setting_ = hashSetting();
}

// Covers what must be equal for a partial drawing: everything but the contents of the moving,
// shadowless and transparent instances. Those are compared one by one in changedSince(). The
// layout of the groups is included, so that equal settings mean that the same index has the same
// group and shape in both frames.
std::uint64_t GlRenderer::hashSetting() const {
    std::uint64_t h = mixFrameHash(kFrameHashSeed, &stillSignature_, sizeof stillSignature_);
    std::size_t layout[kDrawGroups][kDrawShapes][2];
    for (int g = 0; g < kDrawGroups; ++g)
        for (int s = 0; s < kDrawShapes; ++s) {
            layout[g][s][0] = list_.first(g, s);
            layout[g][s][1] = list_.count(g, s);
        }
    h = mixFrameHash(h, layout, sizeof layout);
    // Also fixes how many transparent shapes there are and where they start.
    const std::size_t counts[2] = {list_.instances().size(), list_.transparentFirst()};
    h = mixFrameHash(h, counts, sizeof counts);
    const std::vector<int>& shapes = list_.transparentShapes();
    h = mixFrameHash(h, shapes.data(), shapes.size() * sizeof(int));
    const std::uint64_t surfaces = list_.surfacesVersion();
    h = mixFrameHash(h, &surfaces, sizeof surfaces);
    const bool maps[2] = {hasStill_, hasMoving_};
    h = mixFrameHash(h, maps, sizeof maps);
    h = mixFrameHash(h, viewProjection_, sizeof viewProjection_);
    h = mixFrameHash(h, eye_, sizeof eye_);
    h = mixFrameHash(h, lightDirection_, sizeof lightDirection_);
    h = mixFrameHash(h, lightColor_, sizeof lightColor_);
    h = mixFrameHash(h, &ambient_, sizeof ambient_);
    h = mixFrameHash(h, skyTop_, sizeof skyTop_);
    h = mixFrameHash(h, skyBottom_, sizeof skyBottom_);
    return mixFrameHash(h, lineVertices_.data(), lineVertices_.size() * sizeof(float));
}

// Every mesh fits in the unit cube, so the pixels around its eight corners also hold the shape.
// False when a corner is not in front of the eye.
bool GlRenderer::shapeBox(const Instance& in, int width, int height, PixelBox& box) const {
    glm::vec2 lo(1e30f), hi(-1e30f);
    const glm::mat4 model = glm::make_mat4(in.model);
    for (int i = 0; i < 8; ++i) {
        glm::vec4 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f);
        if (!addPixel(viewProjection_, glm::vec3(model * corner), width, height, lo, hi)) return false;
    }
    box = pixelsAround(lo, hi);
    return true;
}

// A moving shape's shadow falls away from the light, across the light no
// farther than the shape reaches (and the map's filtering, a few texels):
// the part of the shapes' world box inside the four planes around the
// casters across the light and behind the plane of their nearest point. Its
// corners are where three of the eleven planes (the box's six and those
// five) meet inside the rest, and the window box of those corners holds
// every pixel that the moving map can shade.
bool GlRenderer::movingShadowBox(const float* movingLight, const Instance* casters, std::size_t count, int width,
                                 int height, PixelBox& box) const {
    box = {};
    // With no casters the empty box is the right answer, not a failure.
    if (count == 0) return true;
    glm::vec3 axis[3];
    float offset[3], lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (int r = 0; r < 3; ++r) {
        // A row of the column-major matrix. The projection is orthographic, so w stays 1 and a map
        // coordinate is just axis . p + offset; r = 0 and 1 run across the map, r = 2 along the
        // light.
        axis[r] = {movingLight[r], movingLight[4 + r], movingLight[8 + r]};
        offset[r] = movingLight[12 + r];
    }
    for (std::size_t i = 0; i < count; ++i) {
        const glm::mat4 model = glm::make_mat4(casters[i].model);
        for (int c = 0; c < 8; ++c) {
            glm::vec3 p(model * glm::vec4(c & 1 ? 0.5f : -0.5f, c & 2 ? 0.5f : -0.5f, c & 4 ? 0.5f : -0.5f, 1.0f));
            for (int r = 0; r < 3; ++r) {
                // Gives the casters' range in map units on each of the three axes.
                float v = glm::dot(axis[r], p) + offset[r];
                lo[r] = std::min(lo[r], v);
                hi[r] = std::max(hi[r], v);
            }
        }
    }
    // Map units (-1 to 1 across): four moving texels across, a little in depth.
    const float across = 8.0f / float(kMovingShadowSize), deep = 0.02f;
    struct Plane {
        glm::vec3 n;
        float c;  // n . p = c
    };
    Plane planes[11];
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        glm::vec3 e(0);
        e[k] = 1;
        planes[n++] = {e, (&shapesBounds_.lo.x)[k]};
        planes[n++] = {e, (&shapesBounds_.hi.x)[k]};
    }
    for (int r = 0; r < 2; ++r) {
        // The map coordinate is axis . p + offset, so the plane where it equals lo - across has c
        // = lo - across - offset.
        planes[n++] = {axis[r], lo[r] - across - offset[r]};
        planes[n++] = {axis[r], hi[r] + across - offset[r]};
    }
    // Only the near side is bounded along the light: a shadow goes on until it meets a shape, and
    // the world box ends it.
    planes[n++] = {axis[2], lo[2] - deep - offset[2]};
    // The corners tested lie on the planes themselves, so rounding alone could put them outside;
    // this slack grows with the scene's size.
    const float room = 1e-3f * std::max(1.0f, glm::length(toGlm(shapesBounds_.hi) - toGlm(shapesBounds_.lo)));
    auto inside = [&](glm::vec3 p) {
        for (int q = 0; q < 3; ++q)
            if (p[q] < (&shapesBounds_.lo.x)[q] - room || p[q] > (&shapesBounds_.hi.x)[q] + room) return false;
        for (int r = 0; r < 2; ++r) {
            float v = glm::dot(axis[r], p) + offset[r];
            if (v < lo[r] - across - 1e-4f || v > hi[r] + across + 1e-4f) return false;
        }
        return glm::dot(axis[2], p) + offset[2] >= lo[2] - deep - 1e-4f;
    };
    glm::vec2 from(1e30f), to(-1e30f);
    // Tries each set of three planes, 165 of them for eleven planes. That is affordable because it
    // runs for a few casters or once for them all.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) {
                const Plane &a = planes[i], &b = planes[j], &c = planes[k];
                glm::vec3 bc = glm::cross(b.n, c.n), ca = glm::cross(c.n, a.n), ab = glm::cross(a.n, b.n);
                float det = glm::dot(a.n, bc);
                // Two of the planes are parallel, or the three share a direction, so they have no
                // single common point.
                if (std::fabs(det) < 1e-9f) continue;
                // The common point by Cramer's rule: for x = 1, y = 2 and z = 3 the determinant is
                // 1 and the result is (1, 2, 3).
                glm::vec3 p = (a.c * bc + b.c * ca + c.c * ab) / det;
                if (inside(p) && !addPixel(viewProjection_, p, width, height, from, to)) return false;
            }
    // If no corner survives, the shadow misses the shapes and the box comes out empty.
    box = pixelsAround(from, to);
    return true;
}

// Collects the pixels where the prepared frame differs from the one drawn last. False means that a
// partial drawing is not possible and the whole view is needed; `boxes` may then be half filled
// and should not be used. True with no boxes means that nothing visible changed. Call it after
// prepare() and before render(), which overwrites the record it compares with.
bool GlRenderer::changedSince(int width, int height, PixelBoxes& boxes) const {
    if (!drawnValid_ || width != drawnWidth_ || height != drawnHeight_ || setting_ != drawnSetting_) return false;
    const std::vector<Instance>& now = list_.instances();
    const std::size_t from = list_.first(kMovingGroup, 0), castersEnd = list_.first(kNoShadowGroup, 0);
    // The comparison goes by index, so both lists need the same length.
    if (now.size() - from != drawnMoving_.size()) return false;
    // A new moving map's light moves every moving shadow a little; else only the moved casters' shadows change.
    const bool lightMoved = hasMoving_ && std::memcmp(drawnMovingLight_, movingLight_, sizeof movingLight_) != 0;
    std::vector<std::size_t> moved;
    for (std::size_t i = from; i < now.size(); ++i) {
        const Instance &was = drawnMoving_[i - from], &is = now[i];
        // Compared as raw bytes: any difference in place, colour or style counts, and the worst a
        // false difference can do is redraw a box too many.
        const bool same = std::memcmp(&was, &is, sizeof(Instance)) == 0;
        if (!same) {
            PixelBox a, b;
            if (!shapeBox(was, width, height, a) || !shapeBox(is, width, height, b)) return false;
            // Both places are needed: the old one to uncover what was behind the shape, the new
            // one to show it there.
            boxes.add(a.within(width, height));
            boxes.add(b.within(width, height));
        }
        // Shapes from castersEnd on cast no shadow, so their own two boxes are enough.
        if (i < castersEnd && hasMoving_ && (lightMoved || !same)) moved.push_back(i);
    }
    // No moving shadow differs, so the boxes of the shapes are the whole change.
    if (moved.empty()) return true;
    // Every shape of both frames may catch the moving shadows.
    shapesBounds_ = {};
    // The still shapes are in this list too and are equal in both frames, so only the moving ones
    // of the old frame have to be added.
    for (const Instance& in : now) shapesBounds_.add(worldBox(in));
    for (const Instance& in : drawnMoving_) shapesBounds_.add(worldBox(in));
    // Each caster's shadow on its own while they are few; past that, all in one.
    constexpr std::size_t kOneByOne = 8;
    const bool one = moved.size() <= kOneByOne;
    for (std::size_t k = 0; k < (one ? moved.size() : 1); ++k) {
        // `first` counts in the full list, while drawnMoving_ starts at `from`: with from = 40,
        // caster 43 is drawnMoving_[3].
        const std::size_t first = one ? moved[k] : from, count = one ? 1 : castersEnd - from;
        PixelBox was, is;
        // The old shadow is measured with the old light matrix and the new one with the new, since
        // the map may have been refitted in between.
        if (!movingShadowBox(drawnMovingLight_, drawnMoving_.data() + (first - from), count, width, height, was) ||
            !movingShadowBox(movingLight_, now.data() + first, count, width, height, is))
            return false;
        boxes.add(was.within(width, height));
        boxes.add(is.within(width, height));
    }
    return true;
}

// The start of the run is put into the pointers, because GL 3.3 and ES 3.0 have no draw call with
// a first instance. An instance is 28 floats or 112 bytes, so a run starting at 10 begins at byte
// 1120. The mesh's vertex array and the instance buffer must be bound first.
void GlRenderer::bindInstanceAttributes(std::size_t first) {
    const auto stride = GLsizei(sizeof(Instance));
    const char* base = reinterpret_cast<const char*>(first * sizeof(Instance));
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(GLuint(2 + i), 4, GL_FLOAT, GL_FALSE, stride, base + i * 4 * sizeof(float));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(Instance, color));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(Instance, extent));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(Instance, style));
}

// Draws one unbroken run of instances in one call and leaves the mesh's vertex array bound. An
// empty run costs nothing and is not counted.
void GlRenderer::drawInstances(const Mesh& mesh, std::size_t first, std::size_t count) {
    if (count == 0) return;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    bindInstanceAttributes(first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indices, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++stats_.drawCalls;
}

// Draws a group and the one after it into a depth map. It leaves its framebuffer and viewport set,
// so render() puts back its own afterwards.
void GlRenderer::drawShadowMap(unsigned fbo, int size, const float* lightMatrix, int group) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, size, size);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // A clear obeys the depth mask, so writing has to be on before it or the old map would stay.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light a little, more on slanted faces, so that a
    // surface does not shadow itself in specks.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(shadowProgram_);
    glUniformMatrix4fv(shadowLightUniform_, 1, GL_FALSE, lightMatrix);
    // Relies on DrawGroup placing each decal group directly after its plain one.
    for (int g : {group, group + 1})  // plain and with decals
        for (int s = 0; s < kDrawShapes; ++s) drawInstances(meshes_[s], list_.first(g, s), list_.count(g, s));
    glDisable(GL_POLYGON_OFFSET_FILL);
}

GlRenderer::SceneUniforms GlRenderer::sceneUniforms(unsigned program) {
    auto uniform = [&](const char* name) { return glGetUniformLocation(program, name); };
    SceneUniforms at;
    at.viewProjection = uniform("uViewProjection");
    at.stillLight = uniform("uStillLight");
    at.movingLight = uniform("uMovingLight");
    at.lightDirection = uniform("uLightDirection");
    at.lightColor = uniform("uLightColor");
    at.ambient = uniform("uAmbient");
    at.cameraPosition = uniform("uCameraPosition");
    at.texel = uniform("uTexel");
    at.stillMap = uniform("uStillMap");
    at.movingMap = uniform("uMovingMap");
    at.surface = uniform("uSurface");
    at.decal = uniform("uDecal");
    return at;
}

// Uniforms belong to a program, so both scene programs need this call whenever the view or the
// light changes. It leaves `program` in use.
void GlRenderer::setSceneUniforms(unsigned program, const SceneUniforms& at) {
    glUseProgram(program);
    glUniformMatrix4fv(at.viewProjection, 1, GL_FALSE, viewProjection_);
    glUniformMatrix4fv(at.stillLight, 1, GL_FALSE, stillLight_);
    glUniformMatrix4fv(at.movingLight, 1, GL_FALSE, movingLight_);
    glUniform3fv(at.lightDirection, 1, lightDirection_);
    glUniform3fv(at.lightColor, 1, lightColor_);
    glUniform1f(at.ambient, ambient_);
    glUniform3fv(at.cameraPosition, 1, eye_);
    glUniform2f(at.texel, 1.0f / kStaticShadowSize, 1.0f / kMovingShadowSize);
    // Texture units: the still map on 0 and the moving map on 1, as render() binds them.
    glUniform1i(at.stillMap, 0);
    glUniform1i(at.movingMap, 1);
}

// Flattens the rows into the layout the shader indexes: one vec4 of surface and three of decal a
// row, so the decal of row 2 starts at uDecal[6].
void GlRenderer::setSurfaceTable(unsigned program, const SceneUniforms& at) {
    const std::vector<SurfaceRow>& rows = list_.surfaces();
    std::vector<float> surface, decal;
    for (const SurfaceRow& r : rows) {
        surface.insert(surface.end(), r.surface, r.surface + 4);
        for (const auto& shape : r.shapes) decal.insert(decal.end(), shape, shape + 4);
        decal.insert(decal.end(), r.turns, r.turns + 4);
    }
    glUseProgram(program);
    if (at.surface >= 0) glUniform4fv(at.surface, GLsizei(rows.size()), surface.data());
    if (at.decal >= 0) glUniform4fv(at.decal, GLsizei(rows.size() * 3), decal.data());
}

// Draws the last prepared frame into the framebuffer that is bound at the call. Without `only` the
// whole view is drawn; with it only those boxes change and the other pixels must still hold the
// previous frame. Colour is never cleared, as shapes and sky together cover each pixel drawn.
void GlRenderer::render(int width, int height, const PixelBoxes* only) {
    // A scissor box left on would also cut the shadow maps and their clears.
    glDisable(GL_SCISSOR_TEST);
    // The other counters start over with each call, but this one keeps a running total.
    int staticDraws = stats_.staticShadowDraws;
    stats_ = {};
    stats_.staticShadowDraws = staticDraws;
    const std::vector<Instance>& instances = list_.instances();
    stats_.instances = int(instances.size());
    GLint target = 0;
    // Remembered because the shadow passes bind their own framebuffers, and the target need not be
    // the window.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);

    // Upload every instance once; orphan the old storage so the driver need not wait.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    std::size_t bytes = std::max<std::size_t>(1, instances.size()) * sizeof(Instance);
    // Grows at least twofold: 100 instances take 11200 bytes, and a 101st raises the capacity to
    // 22400, so a slowly growing scene seldom changes the size.
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (!instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data());

    // Shadow maps: the still one only when what it holds changed.
    if (hasStill_ && (!stillMapValid_ || stillMapSignature_ != stillSignature_)) {
        drawShadowMap(shadowFbo_[0], kStaticShadowSize, stillLight_, kStillGroup);
        // The signature is stored with the map, so later frames reuse it until a still shape or
        // the fitted light changes.
        stillMapSignature_ = stillSignature_;
        stillMapValid_ = true;
        ++stats_.staticShadowDraws;
    }
    // Redrawn in full even for a partial view, since the boxes need every moving shadow that falls
    // into them.
    if (hasMoving_) drawShadowMap(shadowFbo_[1], kMovingShadowSize, movingLight_, kMovingGroup);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));

    glViewport(0, 0, width, height);
    // The view, whole or box by box.
    const std::size_t passes = only ? only->boxes.size() : 1;
    // An empty list of boxes gives no pass at all, so the view's pixels stay as they are.
    for (std::size_t pass = 0; pass < passes; ++pass) {
        if (only) {
            const PixelBox& b = only->boxes[pass];
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        }
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        // The sky is drawn at depth 1.0, exactly the cleared value, so it needs "less or equal";
        // "less" would reject it everywhere.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        // The scissor confines this to the current box, where the depths of an earlier drawing no
        // longer apply.
        glClear(GL_DEPTH_BUFFER_BIT);

        // Opaque shapes: plain ones, then boxes with decals.
        if (surfacesUploaded_ != list_.surfacesVersion()) {
            // Programs keep their uniforms between frames, so the table goes up only when its
            // version changes.
            setSurfaceTable(sceneProgram_, sceneUniforms_);
            setSurfaceTable(markedProgram_, markedUniforms_);
            surfacesUploaded_ = list_.surfacesVersion();
        }
        setSceneUniforms(sceneProgram_, sceneUniforms_);
        setSceneUniforms(markedProgram_, markedUniforms_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, hasStill_ ? shadowTexture_[0] : clearShadow_);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, hasMoving_ ? shadowTexture_[1] : clearShadow_);
        glActiveTexture(GL_TEXTURE0);
        for (int g : {kStillGroup, kMovingGroup, kNoShadowGroup, kStillDecalGroup, kMovingDecalGroup}) {
            glUseProgram(g == kStillDecalGroup || g == kMovingDecalGroup ? markedProgram_ : sceneProgram_);
            for (int s = 0; s < kDrawShapes; ++s) drawInstances(meshes_[s], list_.first(g, s), list_.count(g, s));
        }

        // The sky, where no shape is.
        glDepthMask(GL_FALSE);
        glUseProgram(skyProgram_);
        glUniform3fv(skyTopUniform_, 1, skyTop_);
        glUniform3fv(skyBottomUniform_, 1, skyBottom_);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;

        if (const std::vector<int>& shapes = list_.transparentShapes(); !shapes.empty()) {
            glUseProgram(sceneProgram_);
            glEnable(GL_BLEND);
            // Colour blends as usual, while alpha adds up in full: half-transparent over opaque
            // gives 0.5 + 1 * 0.5 = 1. With the plain factors it would be 0.75, and the target
            // would turn see-through.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // One draw each keeps the back-to-front order even where the shapes alternate. The
            // plain program draws them, so decals do not show on transparent boxes.
            for (std::size_t i = 0; i < shapes.size(); ++i)
                drawInstances(meshes_[shapes[i]], list_.transparentFirst() + i, 1);
            glDisable(GL_BLEND);
        }
        // Switched back on for the lines, so that they hide one another by depth.
        glDepthMask(GL_TRUE);

        // Debug rays and lines, depth-tested, in their own colours.
        if (!lineVertices_.empty()) {
            glUseProgram(lineProgram_);
            glUniformMatrix4fv(lineViewProjectionUniform_, 1, GL_FALSE, viewProjection_);
            glBindVertexArray(lineVao_);
            glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lineVertices_.size() * sizeof(float)), lineVertices_.data(),
                         GL_STREAM_DRAW);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDrawArrays(GL_LINES, 0, GLsizei(lineVertices_.size() / 7));
            ++stats_.drawCalls;
            glDisable(GL_BLEND);
        }
        glBindVertexArray(0);
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    // GL's default depth function, which the next user of the context may count on.
    glDepthFunc(GL_LESS);

    // What is on the target now, for changedSince().
    const std::size_t from = list_.first(kMovingGroup, 0);
    // A copy, because the next gathering overwrites the list. The still instances are not kept;
    // the setting's hash stands for them.
    drawnMoving_.assign(instances.begin() + std::ptrdiff_t(from), instances.end());
    std::memcpy(drawnMovingLight_, movingLight_, sizeof movingLight_);
    // This is the setting of the last prepare(), so the record is right only if that is the frame
    // just drawn.
    drawnSetting_ = setting_;
    drawnWidth_ = width;
    drawnHeight_ = height;
    drawnValid_ = true;
}

// Window pixels at the top and bottom taken by the widgets that stay over
// the 3D view (bars and buttons; not a panel that covers the screen, nor
// what is on such a panel), for a camera that frames its board in the rest.
// So a panel shown over the game (paused, complete) leaves the board where it was.
ViewInsets hudInsets(const WidgetLayout& layout, float width, float height) {
    ViewInsets insets;
    std::vector<const GameObject*> covers;
    // True when some ancestor is a known cover. Covers are known only from earlier items, so this
    // relies on a panel coming before its contents in the layout.
    auto onCover = [&covers](const GameObject* o) {
        for (const GameObject* up = o->parent(); up; up = up->parent())
            if (std::find(covers.begin(), covers.end(), up) != covers.end()) return true;
        return false;
    };
    for (const WidgetItem& item : layout.items) {
        if (!item.image && !item.text) continue;
        const PixelRect& r = item.rect;
        // Nearly the full width and over half the height: at 1000 x 800, an item 950 wide and 500
        // high is a panel, one 950 wide and 100 high is a bar.
        if (r.width() > width * 0.9f && r.height() > height * 0.5f) {  // a panel, not a bar
            covers.push_back(item.object);
            continue;
        }
        if (!covers.empty() && onCover(item.object)) continue;
        // Wholly outside the window, so it takes no room from the view.
        if (r.x1 <= 0 || r.x0 >= width || r.y1 <= 0 || r.y0 >= height) continue;
        // Pixels count upwards. In a window 1000 high, an item from 900 to 1000 takes 100 at the
        // top, and one from 20 to 80 takes 80 at the bottom, the gap beneath it included.
        if (r.center().y > height / 2) insets.top = std::max(insets.top, height - r.y0);
        else insets.bottom = std::max(insets.bottom, r.y1);
    }
    return insets;
}

}  // namespace tumble
