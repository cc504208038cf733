#include "platform/gl_renderer.h"

#include "platform/gl_api.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "platform/gl_shader.h"
#include "runtime/scene.h"
#include "runtime/visual.h"

namespace tumble {

namespace {

enum Shape { kBox = 0, kSphere = 1, kQuad = 2 };

const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iExtent;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec4 vColor;
out vec4 vExtent;
out vec4 vLightPosition;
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
    vLightPosition = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

const char* kSceneFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec4 vColor;
in vec4 vExtent;
in vec4 vLightPosition;
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
uniform vec3 uLightDirection;  // the way the light travels
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCameraPosition;
uniform bool uShadows;
out vec4 fragColor;

float lightVisible(float facing) {
    if (!uShadows) return 1.0;
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = mix(0.004, 0.0008, facing);
    float sum = 0.0;
    // 5 x 5 taps, 2.5 texels apart, each a filtered 2 x 2 comparison: an edge
    // softened over about 10 texels, without visible steps.
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            sum += texture(uShadow, vec3(p.xy + vec2(x, y) * (2.5 * uShadowTexel), p.z - bias));
    return sum / 25.0;
}

void main() {
    vec3 n = normalize(vNormal);
    if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;  // quads are seen from both sides
    float facing = max(dot(n, -uLightDirection), 0.0);
    float lit = facing > 0.0 ? facing * lightVisible(facing) : 0.0;
    float sky = 0.85 + 0.15 * n.y;  // ambient a little brighter from above, so faces differ
    vec3 color = vColor.rgb * (uAmbient * sky + uLightColor * lit);
    if (vExtent.w < 0.5) {
        // Boxes: darken a band along every edge. d is the distance to each pair of
        // faces in world units; on a face the smallest is 0, the next one is the
        // distance to the nearest edge of that face.
        vec3 d = (0.5 - abs(vLocal)) * abs(vExtent.xyz);
        float lo = min(d.x, min(d.y, d.z));
        float hi = max(d.x, max(d.y, d.z));
        float edge = d.x + d.y + d.z - lo - hi;
        color *= mix(0.6, 1.0, smoothstep(0.0, 0.07, edge));
    }
    fragColor = vec4(color, vColor.a);
}
)";

const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 iModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * iModel * vec4(aPosition, 1.0); }
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

const char* kSkyVertex = R"(#version 330 core
out float vHeight;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vHeight = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in float vHeight;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uBottom, uTop, smoothstep(0.0, 1.0, vHeight)), 1.0); }
)";

const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProjection * vec4(aPosition, 1.0); }
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

struct Vertex {
    float position[3];
    float normal[3];
};

void boxMesh(std::vector<Vertex>& v, std::vector<unsigned>& idx) {
    // Each face: normal axis n, with two tangent axes.
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        glm::vec3 normal(n[0], n[1], n[2]);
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

int shapeOf(const std::string& name) {
    if (name == "sphere") return kSphere;
    if (name == "quad") return kQuad;
    return kBox;
}

glm::vec3 toGlm(Vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

GlRenderer::~GlRenderer() { shutdown(); }

bool GlRenderer::init(std::string& error) {
    if (!(sceneProgram_ = compileProgram("scene", kSceneVertex, kSceneFragment, error))) return false;
    if (!(shadowProgram_ = compileProgram("shadow", kShadowVertex, kShadowFragment, error))) return false;
    if (!(skyProgram_ = compileProgram("sky", kSkyVertex, kSkyFragment, error))) return false;
    if (!(lineProgram_ = compileProgram("lines", kLineVertex, kLineFragment, error))) return false;

    glGenBuffers(1, &instanceBuffer_);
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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned)), indices.data(),
                     GL_STATIC_DRAW);
        m.indices = int(indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (int i = 2; i <= 7; ++i) {
            glEnableVertexAttribArray(GLuint(i));
            glVertexAttribDivisor(GLuint(i), 1);
        }
    }

    // 16-bit depth: plenty over a board's depth range, half the memory of 24-bit.
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // (Unsigned shorts: the one type both GL 3.3 and ES 3.0 take for a 16-bit depth texture.)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum noColor = GL_NONE;
    glDrawBuffers(1, &noColor);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glBindVertexArray(lineVao_);
    glGenBuffers(1, &lineBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void GlRenderer::shutdown() {
    if (!sceneProgram_ && !instanceBuffer_) return;
    for (Mesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        m = {};
    }
    for (unsigned* p : {&sceneProgram_, &shadowProgram_, &skyProgram_, &lineProgram_}) {
        if (*p) glDeleteProgram(*p);
        *p = 0;
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &lineBuffer_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &lineVao_);
    instanceBuffer_ = lineBuffer_ = shadowTexture_ = shadowFbo_ = emptyVao_ = lineVao_ = 0;
}

void GlRenderer::prepare(const Scene& scene) {
    for (auto& s : scratch_) s.clear();
    transparent_.clear();
    boundsMin_ = {1e30f, 1e30f, 1e30f};
    boundsMax_ = {-1e30f, -1e30f, -1e30f};
    const Camera* camera = scene.findFirst<Camera>();
    Vec3 eye = camera ? camera->gameObject().position() : Vec3{};

    // World poses are accumulated down the tree, as GameObject computes them,
    // without walking up the parent chain for every object.
    struct Frame {
        const GameObject* object;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
    };
    std::vector<Frame> stack;
    for (auto it = scene.roots().rbegin(); it != scene.roots().rend(); ++it)
        stack.push_back({*it, (*it)->localPosition(), (*it)->localRotation(), (*it)->localScale()});
    while (!stack.empty()) {
        Frame f = stack.back();
        stack.pop_back();
        if (!f.object->activeInHierarchy()) continue;
        for (const auto& c : f.object->components()) {
            auto* visual = dynamic_cast<const Visual*>(c.get());
            if (!visual || !visual->enabled()) continue;
            Vec3 e = Vec3::scale(f.scale, visual->size);
            Vec3 x = f.rotation * Vec3{e.x, 0, 0}, y = f.rotation * Vec3{0, e.y, 0}, z = f.rotation * Vec3{0, 0, e.z};
            Vec3 o = f.position + f.rotation * Vec3::scale(f.scale, visual->center);
            int shape = shapeOf(visual->shape);
            Instance in{{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, o.x, o.y, o.z, 1},
                        {visual->color.r, visual->color.g, visual->color.b, visual->color.a},
                        {e.x, e.y, e.z, float(shape)}};
            if (visual->color.a < 0.999f) {
                transparent_.push_back({in, shape, (o - eye).length()});
                continue;
            }
            scratch_[shape].push_back(in);
            Vec3 half{0.5f * (std::fabs(x.x) + std::fabs(y.x) + std::fabs(z.x)),
                      0.5f * (std::fabs(x.y) + std::fabs(y.y) + std::fabs(z.y)),
                      0.5f * (std::fabs(x.z) + std::fabs(y.z) + std::fabs(z.z))};
            boundsMin_ = {std::min(boundsMin_.x, o.x - half.x), std::min(boundsMin_.y, o.y - half.y),
                          std::min(boundsMin_.z, o.z - half.z)};
            boundsMax_ = {std::max(boundsMax_.x, o.x + half.x), std::max(boundsMax_.y, o.y + half.y),
                          std::max(boundsMax_.z, o.z + half.z)};
        }
        const auto& children = f.object->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            const GameObject* child = *it;
            stack.push_back({child, f.position + f.rotation * Vec3::scale(f.scale, child->localPosition()),
                             f.rotation * child->localRotation(), Vec3::scale(f.scale, child->localScale())});
        }
    }
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });

    instances_.clear();
    for (int s = 0; s < 3; ++s) {
        shapeFirst_[s] = instances_.size();
        shapeCount_[s] = scratch_[s].size();
        instances_.insert(instances_.end(), scratch_[s].begin(), scratch_[s].end());
    }
    transparentFirst_ = instances_.size();
    for (const Transparent& t : transparent_) instances_.push_back(t.instance);
}

void GlRenderer::bindInstanceAttributes(std::size_t first) {
    const auto stride = GLsizei(sizeof(Instance));
    const char* base = reinterpret_cast<const char*>(first * sizeof(Instance));
    for (int i = 0; i < 4; ++i)
        glVertexAttribPointer(GLuint(2 + i), 4, GL_FLOAT, GL_FALSE, stride, base + i * 4 * sizeof(float));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(Instance, color));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, base + offsetof(Instance, extent));
}

void GlRenderer::drawInstances(const Mesh& mesh, std::size_t first, std::size_t count) {
    if (count == 0) return;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    bindInstanceAttributes(first);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indices, GL_UNSIGNED_INT, nullptr, GLsizei(count));
    ++stats_.drawCalls;
}

void GlRenderer::draw(const Scene& scene, int width, int height, bool debugLines) {
    stats_ = {};
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    prepare(scene);
    stats_.instances = int(instances_.size());

    // Upload every instance once; orphan the old storage so the driver need not wait.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    std::size_t bytes = std::max<std::size_t>(1, instances_.size()) * sizeof(Instance);
    if (bytes > instanceCapacity_) instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (!instances_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(instances_.size() * sizeof(Instance)), instances_.data());

    // Camera: position, rotation and vertical field of view of the scene's first camera.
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
    float aspect = float(std::max(width, 1)) / float(std::max(height, 1));
    float fov = glm::radians(std::clamp(cam.fieldOfView, 1.0f, 170.0f));
    if (aspect < kDesignAspect)  // keep the design's horizontal view in a narrower window
        fov = std::min(2 * std::atan(std::tan(fov / 2) * kDesignAspect / aspect), glm::radians(170.0f));
    float nearPlane = std::max(cam.nearPlane, 1e-3f), farPlane = std::max(cam.farPlane, nearPlane * 2);
    glm::mat4 viewProjection = glm::perspectiveLH_NO(fov, aspect, nearPlane, farPlane) *
                               glm::lookAtLH(eye, eye + forward, up);

    // Light: the first light's forward direction, else a light from above and behind.
    const Light* light = scene.findFirst<Light>();
    Light defaultLight;
    const Light& lit = light ? *light : defaultLight;
    glm::vec3 direction = glm::normalize(glm::vec3(0.35f, -1.0f, 0.55f));
    if (light) {
        glm::vec3 d = toGlm(light->gameObject().rotation() * Vec3{0, 0, 1});
        if (glm::length(d) > 1e-4f) direction = glm::normalize(d);
    }
    bool shadows = boundsMin_.x <= boundsMax_.x;
    glm::mat4 lightViewProjection(1.0f);
    if (shadows) {
        glm::vec3 lo = toGlm(boundsMin_), hi = toGlm(boundsMax_);
        glm::vec3 centre = (lo + hi) * 0.5f;
        float radius = std::max(glm::length(hi - lo) * 0.5f, 0.5f);
        glm::vec3 lightUp = std::fabs(direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        lightViewProjection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 4 * radius) *
                              glm::lookAtLH(centre - direction * (2 * radius), centre, lightUp);

        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(shadowProgram_);
        glUniformMatrix4fv(glGetUniformLocation(shadowProgram_, "uLightViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProjection));
        for (int s = 0; s < 3; ++s) drawInstances(meshes_[s], shapeFirst_[s], shapeCount_[s]);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    }

    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);

    // Sky.
    glUseProgram(skyProgram_);
    glUniform3f(glGetUniformLocation(skyProgram_, "uTop"), cam.skyTop.r, cam.skyTop.g, cam.skyTop.b);
    glUniform3f(glGetUniformLocation(skyProgram_, "uBottom"), cam.skyBottom.r, cam.skyBottom.g, cam.skyBottom.b);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;

    // Shapes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glUseProgram(sceneProgram_);
    glUniformMatrix4fv(glGetUniformLocation(sceneProgram_, "uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glUniformMatrix4fv(glGetUniformLocation(sceneProgram_, "uLightViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProjection));
    glUniform3fv(glGetUniformLocation(sceneProgram_, "uLightDirection"), 1, glm::value_ptr(direction));
    float k = std::max(lit.intensity, 0.0f);
    glUniform3f(glGetUniformLocation(sceneProgram_, "uLightColor"), lit.color.r * k, lit.color.g * k,
                lit.color.b * k);
    glUniform1f(glGetUniformLocation(sceneProgram_, "uAmbient"), lit.ambient);
    glUniform3fv(glGetUniformLocation(sceneProgram_, "uCameraPosition"), 1, glm::value_ptr(eye));
    glUniform1i(glGetUniformLocation(sceneProgram_, "uShadows"), shadows ? 1 : 0);
    glUniform1f(glGetUniformLocation(sceneProgram_, "uShadowTexel"), 1.0f / kShadowSize);
    glUniform1i(glGetUniformLocation(sceneProgram_, "uShadow"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    for (int s = 0; s < 3; ++s) drawInstances(meshes_[s], shapeFirst_[s], shapeCount_[s]);
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (std::size_t i = 0; i < transparent_.size(); ++i)
            drawInstances(meshes_[transparent_[i].shape], transparentFirst_ + i, 1);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Debug rays and lines, depth-tested, in their own colours.
    if (debugLines && !scene.debugLines().empty()) {
        lineVertices_.clear();
        for (const DebugLine& l : scene.debugLines())
            for (Vec3 p : {l.start, l.end})
                lineVertices_.insert(lineVertices_.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
        glUseProgram(lineProgram_);
        glUniformMatrix4fv(glGetUniformLocation(lineProgram_, "uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(viewProjection));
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
    glDisable(GL_DEPTH_TEST);
}

}  // namespace tumble
