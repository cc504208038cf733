/*
 * Makes the objects a board level is put together from: named children, their drawn shapes and a
 * camera. The camera is itself made through child(), so its place is local to the level. Its
 * distance follows from the board's size, a fixed field of view and a fixed portrait aspect.
 */
#include "boards/board_build.h"

#include <algorithm>
#include <cmath>

#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/visual.h"

namespace tumble::board {

GameObject* child(Scene& scene, GameObject& parent, const std::string& name, Vec3 local, std::string tag) {
    GameObject* o = scene.createObject(name, &parent);
    o->setLocalPosition(local);
    if (!tag.empty()) o->setTag(std::move(tag));
    return o;
}

Visual* visual(GameObject& o, Color color, Vec3 size, Vec3 center, std::string shape, std::string mark) {
    auto* v = o.addComponent<Visual>();
    v->color = color;
    v->size = size;
    v->center = center;
    v->shape = std::move(shape);
    v->mark = std::move(mark);
    return v;
}

Camera* boardCamera(Scene& scene, GameObject& level, int width, int height, float pitchDegrees, float use,
                    float marginX, float marginZ) {
    constexpr float kFieldOfView = 50;    // vertical
    constexpr float kAspect = 9.0f / 16;  // width over height of the screen
    constexpr float kPi = 3.14159265f;
    const float pitch = pitchDegrees * kPi / 180, tanV = std::tan(kFieldOfView * kPi / 360) * use;
    const float tanH = std::tan(kFieldOfView * kPi / 360) * kAspect;
    // Example: 8 x 8 cells with margins of 1 give halves of 5. At 60 degrees and a use of 0.8, the
    // width needs 5 / 0.262 = 19.1 and the depth 4.33 / 0.373 = 11.6. The near edge is 5 * cos 60
    // = 2.5 closer than the centre, so the distance is 21.6.
    const float halfW = width / 2.0f + marginX, halfH = height / 2.0f + marginZ;
    // The near edge is the tight one, both across and in depth.
    float distance = std::max(halfW / tanH, halfH * std::sin(pitch) / tanV) + halfH * std::cos(pitch);
    // Cells are centred on whole numbers from 0: 5 cells have their middle at 2, not 2.5.
    Vec3 centre{(width - 1) / 2.0f, 0, (height - 1) / 2.0f};
    GameObject* cam = child(scene, level, "Camera",
                            centre + Vec3{0, distance * std::sin(pitch), -distance * std::cos(pitch)});
    cam->setLocalRotation(Quat::euler({pitchDegrees, 0, 0}));
    auto* camera = cam->addComponent<Camera>();
    camera->fieldOfView = kFieldOfView;
    return camera;
}

}  // namespace tumble::board
