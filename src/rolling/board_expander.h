#pragma once
// The scene expander of board files: a level object entry such as
//   { "name": "3", "active": false, "expand": { "kind": "board", "file": "levels/block/03.txt" } }
// becomes the level's tiles, hole, special tiles, kill volumes, start marker,
// wall, feature tiles and hints, and the object gets a `Level` pointing at
// them.
//
// Geometry (world units; cells are one unit, centred on whole x and z, tile
// tops at y = 0; the block is 2 x 1 x 1 with its centre at y = 1 upright):
//  - the block's goal sensor is a thin rod along its long axis reaching 0.08
//    below an upright long block (0.04 below an upright cube); goal-sensor
//    volumes (hole and special tiles) sit under the tile top, 0.25 inside the
//    cell borders, so a lying block (rod at y = 0.5) or a neighbour never
//    reaches them. The hole's volume starts at y = -0.06, out of the cube's
//    reach; the special tiles' at y = -0.025, within it. With the block's
//    speed of 9 degrees a step (or more), a roll that stands the block up
//    brings the rod in only with its last step, so every effect starts from
//    the block standing square on its tile (a slide started mid-roll would
//    drag the block across its neighbours);
//  - the block's "End" parts reach 0.3 below an upright long block (0.15
//    below a cube); a fragile tile's volume starts at y = -0.22, so only the
//    standing long block breaks it;
//  - a reveal trigger's volume reaches 0.1 above the tile top, inset 0.05:
//    any grounded part of the block sets it off;
//  - kill volumes fill every empty cell within one cell of the board, inset
//    0.05, from y = -0.6 to 1.6; the wall is the parent of the kill volumes
//    over the hidden tiles and of the barred tiles' barriers, so removing it
//    opens exactly the cells the revealed tiles fill.
//
// Hint marks: each is a "Hint X,Z" object on its cell, shown by the hint
// button. A digit mark (step N of the way) is a badge floating just above
// the standing block's height, so that neither the block nor the tile under
// it (the black hole) hides it: a light plate with the digit in dark
// segments. When the level knows its solution, the badge also holds a small
// block in the pose the block takes there (standing, lying along x or z, or
// shrunk to a cube), the badge floats over that pose's middle, and a glowing
// outline on the tiles frames the cells the block covers. A '*' mark is a
// flat diamond on its tile.
//
// A level built with its solution also gets a "Solution" object whose
// children, one per move in order, are named by the move ("Up", "Down",
// "Right", "Left") and stand in the pose the block rests in after it, tile
// effects included (the Show me ghost follows them).

#include <string>
#include <vector>

#include "boards/board_file.h"
#include "rolling/block_events.h"
#include "runtime/expander.h"

namespace tumble::board {

// One move of a level's shortest solution and where the block rests after
// it: the cells it covers (one when it stands or is a cube, two when it
// lies) and whether it is shrunk.
struct SolutionStep {
    RollDirection move = RollDirection::Up;
    std::vector<Pos> cells;
    bool cube = false;
};

// The pose of the block resting as `step` says, on a level object at the origin.
BlockPose restingPose(const SolutionStep& step);
// The name of a move's Solution child.
const char* moveName(RollDirection move);

// The expander for kind "board"; argument "file" is relative to the data folder.
bool expandBoard(const ExpandContext& context, std::string& error);

// Builds the level's objects under `level` from a parsed board; with its
// shortest solution, the Solution steps and the hint marks' poses too.
void buildLevel(Scene& scene, GameObject& level, const Board& board, const std::vector<SolutionStep>& solution = {});

// Where the level object puts the board's cell (0, 0), so that the board is
// centred on the origin.
int originX(const Board& board);
int originZ(const Board& board);

}  // namespace tumble::board
