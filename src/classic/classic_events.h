#pragma once
// What happens in the classic game, said on the scene's event bus
// (runtime/events.h) by the component it happens to, at the moment it
// happens. The course keeper and whatever else cares listen here instead of
// reading the controller's or the keeper's working fields.
//
//   BlockTipping  PlayerMovement accepted a drag: the block hangs on the
//                 pivot and turns over the edge of `direction`.
//   BlockTipped   the turn completed (OnAnimationComplete): the block is
//                 released and lies in its new place. A turn stopped short
//                 says nothing; its block stays on the pivot.
//   BlockFell     BlockKeeper found the block off the tiles after a tip:
//                 it falls and takes no drags.
//   BlockLanded   BlockKeeper brought a fresh copy of the spare block onto
//                 the start after a kill volume caught the old one, which
//                 is destroyed; `block` is the fresh one.
//   CourseDone    BlockKeeper's block came to rest on its end marker: the
//                 level object and its number as the panel flow counts it
//                 (GM's currentLevel; 1 in a scene without one).
//
// Order. A drag says BlockTipping in the update phase of the frame it is
// released in; its BlockTipped follows half a second later, in the tween
// phase. A tip that leaves the block off the tiles says BlockFell in the
// next frame's update phase; the kill volume catches the falling block in a
// fixed step and BlockLanded follows in that frame's update phase. A tip
// that lays the block flat on the end marker's cell says CourseDone (once a
// block) in the next frame's update phase, like a fall: only a block at
// rest counts, never one that brushes the marker mid-tip; nothing of that
// block follows.

namespace tumble {
class GameObject;
}  // namespace tumble

namespace tumble::classic {

// The edge a tip goes over, along the world axes from the start cell:
// right +x, left -x, forward +z, backward -z.
enum class Tip { Right, Left, Forward, Backward };

struct BlockTipping {
    GameObject* block = nullptr;
    Tip direction = Tip::Right;
};

struct BlockTipped {
    GameObject* block = nullptr;
    Tip direction = Tip::Right;
};

struct BlockFell {
    GameObject* block = nullptr;
};

struct BlockLanded {
    GameObject* block = nullptr;  // the fresh block on the start
};

struct CourseDone {
    GameObject* level = nullptr;  // BlockKeeper.level
    int course = 0;               // 1 for the first course
};

}  // namespace tumble::classic
