#pragma once
// Pieces both games' board expanders build their levels from. Cells are one
// unit, centred on whole x and z of the level object, tops at y = 0.

#include <string>

#include "runtime/math.h"

namespace tumble {
class Camera;
class GameObject;
class Scene;
class Visual;
}  // namespace tumble

namespace tumble::board {

// A child of `parent` at `local`, with `tag` unless it is empty.
GameObject* child(Scene& scene, GameObject& parent, const std::string& name, Vec3 local, std::string tag = "");

// `mark` names the look the shape is drawn in, declared by the game that
// builds it (runtime/look.h): drawing only.
Visual* visual(GameObject& o, Color color, Vec3 size, Vec3 center, std::string shape = "box", std::string mark = "");

// A cell's object name, "KIND X,Z", and its centre on the level object.
template <class Cell>
std::string cellName(const char* kind, Cell p) {
    return std::string(kind) + " " + std::to_string(p.x) + "," + std::to_string(p.z);
}
template <class Cell>
Vec3 local(Cell p) {
    return {static_cast<float>(p.x), 0, static_cast<float>(p.z)};
}

// A camera under `level`, looking down `pitch` degrees from the near side,
// far enough that the board of `width` x `height` cells with `marginX` and
// `marginZ` around it fits a portrait screen on which the board may take the
// `use` share of the height (the panels' bars take the rest).
Camera* boardCamera(Scene& scene, GameObject& level, int width, int height, float pitch, float use, float marginX,
                    float marginZ);

}  // namespace tumble::board
