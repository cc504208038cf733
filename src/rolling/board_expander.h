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

#include <string>

#include "runtime/expander.h"

namespace tumble::board {

struct Board;

// The expander for kind "board"; argument "file" is relative to the data folder.
bool expandBoard(const ExpandContext& context, std::string& error);

// Builds the level's objects under `level` from a parsed board.
void buildLevel(Scene& scene, GameObject& level, const Board& board);

// Where the level object puts the board's cell (0, 0), so that the board is
// centred on the origin.
int originX(const Board& board);
int originZ(const Board& board);

}  // namespace tumble::board
