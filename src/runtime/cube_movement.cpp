#include "runtime/cube_movement.h"

namespace tumble {

CubeMovement* CubeMovement::instance = nullptr;

void CubeMovement::awake() { publish(instance); }

void CubeMovement::onDestroy() {
    if (instance == this) instance = nullptr;
}

GridCell stepTarget(const CubeGrid& grid, GridCell from, int dx, int dz) {
    GridCell to{from.x + dx, from.z + dz};
    if (grid.wrap && grid.width > 0 && grid.depth > 0) {
        to.x = (to.x % grid.width + grid.width) % grid.width;
        to.z = (to.z % grid.depth + grid.depth) % grid.depth;
    }
    return to;
}

std::vector<bool> lockstep(const CubeGrid& grid, const std::vector<GridCell>& cubes, int dx, int dz) {
    const std::size_t n = cubes.size();
    std::vector<bool> moves(n, true);
    std::vector<int> ahead(n, -1);  // the cube on each one's target cell
    for (std::size_t i = 0; i < n; ++i) {
        GridCell to = stepTarget(grid, cubes[i], dx, dz);
        if (!grid.open(to.x, to.z)) moves[i] = false;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i && cubes[j] == to) ahead[i] = static_cast<int>(j);
    }
    // Blocks spread backwards along each row; a ring of cubes all moving the
    // same way (on a wrapping grid) keeps moving.
    for (bool changed = true; changed;) {
        changed = false;
        for (std::size_t i = 0; i < n; ++i)
            if (moves[i] && ahead[i] >= 0 && !moves[static_cast<std::size_t>(ahead[i])]) {
                moves[i] = false;
                changed = true;
            }
    }
    return moves;
}

}  // namespace tumble
