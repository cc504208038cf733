#pragma once
// The scene expander of paint boards: an entry such as
//   { "name": "Board", "expand": { "kind": "paint", "file": "levels/paint/03.txt" } }
// becomes the board's floor, paint tiles, "Hole" cells, walls, cubes, the
// cube-movement service and a camera framing the board. Arguments: "file"
// (relative to the data folder), "input" (false: the cubes take no input,
// as on the menu; default true) and "wrap" (true: a step off one edge comes
// in at the opposite one; default false).
//
// Geometry (cells one unit, floor tops at y = 0, cubes 0.9 with their centre
// at y = 0.5): paint and "Hole" volumes are flat (y 0 to 0.1, inset 0.1 from
// the cell borders) and so is each cube's own volume (0.5 across), so a cube
// meets the tiles of the cells it enters and no others, and the wall test's
// ray at cube height meets only walls (1 unit cubes over their cells).
// Cube 1 carries `NewInput` and its `Detect2` sensor.

#include <string>

#include "runtime/expander.h"
#include "runtime/math.h"

namespace tumble::paint {

struct Board;

bool expandBoard(const ExpandContext& context, std::string& error);

// Builds the board's objects under `root`; false with a message when the
// cube-movement service type is missing from the registry.
bool buildBoard(const ExpandContext& context, const Board& board, bool input, bool wrap, std::string& error);

// The cubes' colours, by cube number from 1.
Color cubeColor(int cube);

}  // namespace tumble::paint
