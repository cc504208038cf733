#pragma once
// What happens in a paint scene, said on the scene's event bus
// (runtime/events.h) by the component it happens to, at the moment it
// happens. The HUD, the floor trail and whatever else cares listen here
// instead of watching the service or the tiles.
//
//   CubesMoved    the cube-movement service took a step (runtime/cube_movement.h):
//                 its direction, how many cubes set off, the scene's move count.
//   CubesBlocked  a step was asked for and no cube took it: the wall test of
//                 NewInput met an object (`by` is its name; no Move was
//                 asked), or the service found every cube held (`by` empty).
//   PaintEaten    a cube's AddColor ate a paint tile: which cube, the floor
//                 cell the tile lay on, and how many active paint tiles are left.
//   LevelWon      LevelManager started the win sequence: the stored counter
//                 as read at the win, and the one stored for the next level;
//                 PaintBoardPlay, for a board of the player's, with both 0
//                 (it stores no counter).
//
// Order. A key or a swipe says CubesMoved or CubesBlocked in the update
// phase of its frame (the menu's demonstration, in the routine phase), or
// nothing while the cubes still move.
// Paint is eaten later, in the fixed steps of the frames in which the cubes
// roll onto it: one PaintEaten a tile, in the step that ate it, so each
// comes after the CubesMoved of the step that brought the cube there. In
// the frame in which the last tile goes, LevelWon follows its PaintEaten
// (LevelManager counts in the update phase); a board that starts without
// paint says LevelWon in its first frame and nothing before it. LevelWon
// comes once a scene; the steps and the eating go on after it.

#include "runtime/cube_movement.h"

namespace tumble {
class GameObject;
}  // namespace tumble

namespace tumble::paint {

using tumble::CubesBlocked;
using tumble::CubesMoved;

struct PaintEaten {
    GameObject* cube = nullptr;  // the eater (the object carrying AddColor)
    GameObject* cell = nullptr;  // the eaten tile's parent, the floor cell; null for a tile at the top
    int left = 0;                // active paint tiles left in the scene
};

struct LevelWon {
    int level = 0;      // LevelManager.CurrentLevel
    int nextLevel = 0;  // LevelManager.NextLevel, now stored under "Level"
};

}  // namespace tumble::paint
