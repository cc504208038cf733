#pragma once
// The cube-movement service: cubes on a grid, stepped in lockstep with a
// soft squash-and-roll. A cube object keeps its colliders on itself and its
// look on a child named "Body": the object slides from cell to cell (so its
// trigger volume meets what it crosses), the body rolls over the leading
// edge, squashes and springs back.

#include <vector>

#include "runtime/cube_movement.h"

namespace tumble {

class GridCubes : public CubeMovement {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    float stepTime = 0.2f;  // seconds a step takes
    int moveCount = 0;
    bool busy = false;

    void Move(Vec3 direction) override;
    bool moving() const override { return busy; }
    void bump(Vec3 direction) override;
    int moves() const override { return moveCount; }
    void setGrid(CubeGrid grid) override { grid_ = std::move(grid); }
    void addCube(GameObject& cube, GridCell cell) override;
    std::vector<GridCell> cells() const override;
    bool putBack(const std::vector<GridCell>& cells, int moves) override;

    void update() override;

private:
    struct Cube {
        GameObject* object = nullptr;
        GameObject* body = nullptr;
        GridCell cell;
        float height = 0;
        bool stepping = false;
        Vec3 from, to;  // world positions; `to` may lie off a wrapping grid's edge
    };
    Vec3 centre(GridCell cell, float height) const;
    void pose(Cube& cube, float progress) const;
    void lean(Cube& cube, float progress) const;
    void rest(Cube& cube) const;

    CubeGrid grid_;
    std::vector<Cube> cubes_;
    int dx_ = 0, dz_ = 0;
    float elapsed_ = 0;
    long long acceptedFrame_ = -1;
    // The bump under way: its direction and time so far (below 0: none).
    Vec3 bumpDirection_;
    float bumpElapsed_ = -1;
};

}  // namespace tumble
