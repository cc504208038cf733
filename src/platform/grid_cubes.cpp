/*
 * Steps a set of cubes over a grid together and animates each step, or a bump that only leans
 * them, over the updates that follow. Move changes the cells and the move count at once and sets
 * busy; update then carries the objects to their new places and clears busy when the time is up.
 * While busy is set, Move, bump and putBack refuse, so cells and positions agree again before the
 * next change. A bump touches the bodies alone, so a step may cut it short.
 */
#include "platform/grid_cubes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/game_object.h"
#include "runtime/scene.h"

namespace tumble {

namespace {
// How far the body's centre rises while it tips over an edge, and how much it squashes.
constexpr float kLift = 0.207f;  // sqrt(2) / 2 - 1 / 2
// Used in full by pose at mid-step, where the body is 0.84 high and 1.08 wide; lean applies half
// of each.
constexpr float kSquash = 0.16f;
constexpr float kBulge = 0.08f;
// A bump: how far the body leans toward what stopped it, and for how long.
constexpr float kBumpReach = 0.14f;
constexpr float kBumpTime = 0.18f;
}  // namespace

const TypeInfo& GridCubes::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<GridCubes>("GridCubes")
                                     .field("stepTime", &GridCubes::stepTime)
                                     .field("moveCount", &GridCubes::moveCount)
                                     .field("busy", &GridCubes::busy);
    return info;
}

Vec3 GridCubes::centre(GridCell cell, float height) const {
    return grid_.origin + Vec3{static_cast<float>(cell.x), height, static_cast<float>(cell.z)};
}

void GridCubes::addCube(GameObject& cube, GridCell cell) {
    Cube c;
    c.object = &cube;
    for (GameObject* child : cube.children())
        if (child->name() == "Body") c.body = child;
    c.cell = cell;
    // Kept relative to the grid's origin, so snapping to the cell's centre changes x and z but not
    // the cube's height.
    c.height = cube.position().y - grid_.origin.y;
    cube.setPosition(centre(cell, c.height));
    cubes_.push_back(c);
}

std::vector<GridCell> GridCubes::cells() const {
    std::vector<GridCell> out;
    for (const Cube& c : cubes_) out.push_back(c.cell);
    return out;
}

bool GridCubes::putBack(const std::vector<GridCell>& cells, int moves) {
    // Everything is checked before the first cube moves, so a refused call changes nothing. Cells
    // belong to the cubes in the order they were added.
    if (busy || cells.size() != cubes_.size() || moves < 0) return false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (!grid_.open(cells[i].x, cells[i].z)) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (cells[j] == cells[i]) return false;
    }
    bumpElapsed_ = -1;
    for (std::size_t i = 0; i < cubes_.size(); ++i) {
        Cube& c = cubes_[i];
        c.cell = cells[i];
        c.stepping = false;
        c.object->setPosition(centre(c.cell, c.height));
        rest(c);
    }
    moveCount = moves;
    scene().events().post(CubesPutBack{moves});
    return true;
}

void GridCubes::Move(Vec3 direction) {
    if (busy || !std::isfinite(direction.x) || !std::isfinite(direction.z)) return;
    // Bounds the values before they are rounded and narrowed to int. (0.6, 0, 0.3) rounds to 1 and
    // 0 and steps; (1, 0, 1) adds up to 2 and is refused below.
    if (std::abs(direction.x) > 2 || std::abs(direction.z) > 2) return;
    const int dx = static_cast<int>(std::lround(direction.x)), dz = static_cast<int>(std::lround(direction.z));
    if (std::abs(dx) + std::abs(dz) != 1) return;  // only the four grid directions step
    std::vector<GridCell> at = cells();
    std::vector<bool> go = lockstep(grid_, at, dx, dz);
    const int moved = static_cast<int>(std::count(go.begin(), go.end(), true));
    const Vec3 step{static_cast<float>(dx), 0, static_cast<float>(dz)};
    if (moved == 0) {
        scene().events().post(CubesBlocked{step, {}});
        return;
    }
    // update runs a bump only while not busy, so a cube that stays behind in this step would keep
    // its lean until the step ended.
    if (bumpElapsed_ >= 0) {
        for (Cube& c : cubes_) rest(c);
        bumpElapsed_ = -1;
    }
    dx_ = dx;
    dz_ = dz;
    for (std::size_t i = 0; i < cubes_.size(); ++i) {
        Cube& c = cubes_[i];
        c.stepping = go[i];
        if (!go[i]) continue;
        c.from = c.object->position();
        // One step on from the old position, not the centre of the new cell: a cube that wraps
        // would otherwise slide back across the whole grid.
        c.to = c.from + step;
        c.cell = stepTarget(grid_, c.cell, dx, dz);
    }
    busy = true;
    ++moveCount;
    elapsed_ = 0;
    acceptedFrame_ = scene().frameIndex();
    scene().events().post(CubesMoved{step, moved, moveCount});
}

void GridCubes::pose(Cube& c, float p) const {
    // Eases in and out: p = 0.25 gives 0.156, p = 0.5 gives 0.5.
    const float eased = p * p * (3 - 2 * p);
    c.object->setPosition(Vec3::lerp(c.from, c.to, eased));
    if (!c.body) return;
    const float s = std::sin(std::numbers::pi_v<float> * p);
    // Up crossed with the direction: a step along +x turns the body about (0, 0, -1).
    const Vec3 axis = Vec3::cross({0, 1, 0}, {static_cast<float>(dx_), 0, static_cast<float>(dz_)});
    c.body->setLocalRotation(Quat::angleAxis(90 * eased, axis));
    c.body->setLocalPosition({0, kLift * s - kSquash * 0.5f * s, 0});
    c.body->setLocalScale({1 + kBulge * s, 1 - kSquash * s, 1 + kBulge * s});
}

void GridCubes::bump(Vec3 direction) {
    if (busy || !std::isfinite(direction.x) || !std::isfinite(direction.z)) return;
    const Vec3 flat{direction.x, 0, direction.z};
    if (flat.length() < 1e-3f) return;
    bumpDirection_ = flat.normalized();
    bumpElapsed_ = 0;
}

void GridCubes::lean(Cube& c, float p) const {
    if (!c.body) return;
    // Out fast, back softly: the knock reads as a wall, not as a roll.
    const float s = p < 0.3f ? p / 0.3f : 1 - (p - 0.3f) / 0.7f;
    // s reaches 1 at p = 0.3 and falls to 0 at p = 1. At p = 0.65 both s and k are 0.5, and the
    // body leans 0.07.
    const float k = s * s * (3 - 2 * s);
    c.body->setLocalPosition(bumpDirection_ * (kBumpReach * k));
    const Vec3 along{std::abs(bumpDirection_.x), 0, std::abs(bumpDirection_.z)};
    const Vec3 squash = Vec3{1, 1, 1} - along * (kSquash * 0.5f * k) + Vec3{0, kBulge * 0.5f * k, 0};
    c.body->setLocalScale(squash);
}

void GridCubes::rest(Cube& c) const {
    if (!c.body) return;
    c.body->setLocalRotation(Quat::identity());
    c.body->setLocalPosition({});
    c.body->setLocalScale({1, 1, 1});
}

void GridCubes::update() {
    if (bumpElapsed_ >= 0 && !busy) {
        bumpElapsed_ += deltaTime();
        const float p = std::min(1.0f, bumpElapsed_ / kBumpTime);
        for (Cube& c : cubes_) {
            if (p < 1) lean(c, p);
            else rest(c);
        }
        if (p >= 1) bumpElapsed_ = -1;
    }
    // A step accepted in this frame starts in the next, wherever this
    // component's update falls against the caller's.
    if (!busy || scene().frameIndex() == acceptedFrame_) return;
    elapsed_ += deltaTime();
    // A step time of zero or less ends the step in one update.
    const float p = stepTime > 0 ? std::min(1.0f, elapsed_ / stepTime) : 1.0f;
    for (Cube& c : cubes_)
        if (c.stepping) pose(c, p);
    if (p < 1) return;
    for (Cube& c : cubes_) {
        if (!c.stepping) continue;
        c.stepping = false;
        // A cube that rolled off a wrapping grid's edge comes in at the far side.
        c.object->setPosition(centre(c.cell, c.height));
        // The body ends a quarter turn over; setting it back lets the next roll start from the
        // same pose.
        rest(c);
    }
    busy = false;
}

}  // namespace tumble
