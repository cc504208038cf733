#pragma once
// The cube-movement service of the paint and menu scenes: one per scene, a
// component on a scene object. It owns the cubes registered with it and
// moves them one grid step at a time, all in lockstep. The backend with the
// animation lives in platform/; the step rule is here so that the board
// solver plays by the same one.
//
// What a Move decides, it says on the scene's event bus (runtime/events.h),
// in the phase of the call: CubesMoved when it takes the step, CubesBlocked
// when no cube could. A Move while the cubes still move, or along no grid
// direction, is ignored and says nothing. An undo's putBack says
// CubesPutBack.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

// The grid the cubes stand on: cells one unit, centred on whole x and z
// from `origin` (the centre of cell 0, 0 at floor height), z forward.
struct CubeGrid {
    int width = 0, depth = 0;
    Vec3 origin;
    std::vector<bool> floor;  // index z * width + x: a cell a cube may stand on
    bool wrap = false;        // a step off one edge comes in at the opposite one

    bool open(int x, int z) const {
        return x >= 0 && z >= 0 && x < width && z < depth && floor[static_cast<std::size_t>(z * width + x)];
    }
};

struct GridCell {
    int x = 0, z = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

// The cell a step of (dx, dz) leads to, wrapped on a wrapping grid.
GridCell stepTarget(const CubeGrid& grid, GridCell from, int dx, int dz);

// Which cubes move when all try one step of (dx, dz) together: a cube moves
// when its target cell is floor and is free, or is held by a cube that moves
// too. A cube blocked in front blocks the ones behind it.
std::vector<bool> lockstep(const CubeGrid& grid, const std::vector<GridCell>& cubes, int dx, int dz);

// A step taken: `moved` of the cubes set off along `direction`; `moves` is
// the service's count with this one.
struct CubesMoved {
    Vec3 direction;
    int moved = 0;
    int moves = 0;
};

// A step no cube took. `by` names what stood in the way when whoever
// refused the step knows it (a test of the caller's before it asks the
// service); empty when the service refused it: every cube was held by the
// grid's edge, a cell without floor or a cube that could not move.
struct CubesBlocked {
    Vec3 direction;
    std::string by;
};

// The cubes were put back where an undo wanted them; `moves` is the
// service's count now.
struct CubesPutBack {
    int moves = 0;
};

class CubeMovement : public Component {
public:
    // The service of the running scene (the one that awoke last), or null.
    static CubeMovement* instance;

    // One grid step for every cube in a world direction (a unit vector along
    // x or z). Ignored while any cube still moves; counts one move when at
    // least one cube moved. Posts CubesMoved or CubesBlocked (above).
    virtual void Move(Vec3 direction) = 0;
    virtual bool moving() const = 0;
    // Shows a step no cube took: every cube leans a little toward
    // `direction` and springs back, staying on its cell; nothing is counted.
    // Ignored while the cubes move; a Move taken meanwhile ends it.
    virtual void bump(Vec3 direction) = 0;
    virtual int moves() const = 0;

    virtual void setGrid(CubeGrid grid) = 0;
    // Registers a cube standing at the centre of `cell`.
    virtual void addCube(GameObject& cube, GridCell cell) = 0;
    virtual std::vector<GridCell> cells() const = 0;
    // Puts every cube back on its cell of `cells` (in the order the cubes
    // were added), at rest, and sets the move count to `moves`: what an undo
    // needs. Refused (false, nothing said) while the cubes move, or when
    // `cells` does not hold one cell a cube or puts a cube off the floor;
    // otherwise posts CubesPutBack. A bump under way ends.
    virtual bool putBack(const std::vector<GridCell>& cells, int moves) = 0;

    void awake() override;
    void onDestroy() override;
};

}  // namespace tumble
