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
// Cube 1 carries `NewInput` and its `Detect2` sensor. The board's root gets
// a PaintBoardInfo (paint/paint_play.h): its name, rule line and par.

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/expander.h"
#include "runtime/math.h"

namespace tumble::paint {

struct Board;

// The par of a board (the moves of its shortest solution), found by the
// app through the solver and its cache: 0 when none is known (no solution,
// or too large a search to make at load). False with a message for a fault
// of the load.
using BoardPar = std::function<bool(const ExpandContext& context, const std::filesystem::path& file,
                                    const std::string& relative, const std::string& text, const Board& board,
                                    int& par, std::string& error)>;

// Kind "paint": the board, with a PaintBoardInfo on its root (the par only
// for a board that takes input: the menu's demonstration has none).
ObjectExpander boardExpander(BoardPar par);
// Kind "paint-info", {"file": ...}: no board, only its PaintBoardInfo on the
// entry's object, for the level list.
ObjectExpander infoExpander(BoardPar par);

// Kind "paint-board", no arguments: the board of the session's BoardToPlay
// (boards/board_to_play.h), played with input; `solve` gives its par (0 for
// none), since no cache holds it. The name is the BoardToPlay's, else the board's.
ObjectExpander playedBoardExpander(std::function<int(const Board&)> solve);

// Builds the board's objects under `root`; false with a message when the
// cube-movement service type is missing from the registry.
bool buildBoard(const ExpandContext& context, const Board& board, bool input, bool wrap, std::string& error);

// A paint tile on a floor cell of a built board, as the board has them: the
// child "Paint" tagged "Die" (an undo puts eaten paint back with it).
GameObject* addPaintTile(Scene& scene, GameObject& cell);

// The cubes' colours, by cube number from 1.
Color cubeColor(int cube);

}  // namespace tumble::paint
