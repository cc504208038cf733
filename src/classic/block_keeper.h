#pragma once
// Keeps a pivot-rolled block in its course (our own addition to the pivot
// controller, which knows nothing of tiles):
// - a roll that leaves the block off the tiles, or not lying flat on them,
//   makes it fall (the controls go off);
// - a kill volume (tag "Die") below the course sends it back: a fresh copy
//   of the level's spare block, with a fresh controller, stands on the start
//   and this one is destroyed, so the pivot coordinates start over too;
// - a block that comes to rest flat on the tiles with the end marker's cell
//   under it is done: the marker takes it (EndScript::Take) and the drags
//   end, so no later roll's stop can cut the marker's sink short. Only a
//   block at rest counts: one that brushes the marker mid-tip and lands
//   elsewhere (or half in the floor) is not done, and falls if it must;
// - the block leaves with its level: rolls make it a top-level object, so
//   it turns itself off once its level object is off.
// The controller is locked (PlayerMovement::lock) rather than switched off
// when the block falls or is done, so a drag then still gets its bump.
// It learns of tips from BlockTipping and BlockTipped, and says BlockFell,
// BlockLanded and CourseDone (classic/classic_events.h).
//
// Scene contract: on the block, beside PlayerMovement, a kinematic RigidBody
// and a solid collider; `level`, `course`, `spare` and `endMarker` set. Tiles
// are the children of `course`, one per cell, centred on whole x and z with
// their tops at y = 0. `spare` is an inactive copy of the block, in the
// block's start pose, under the level.

#include "runtime/component.h"

namespace tumble {

class Collider;
class GameObject;
class PlayerMovement;

class BlockKeeper : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    GameObject* level = nullptr;      // the level object the block belongs to
    GameObject* course = nullptr;     // parent of the course's tiles
    GameObject* spare = nullptr;      // inactive copy used for the way back
    GameObject* endMarker = nullptr;  // the level's end marker

    void awake() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;

    // True when the block lies flat on the tiles (every cell under it has one).
    bool onCourse() const;
    // True when the end marker's cell is under the block.
    bool onPad() const;

private:
    void touched(Collider& other);
    void finish();
    void fall();
    void wayBack();

    bool falling = false;
    float fallSpeed = 0;  // units per second, downward
    bool caught = false;  // a kill volume has the block; the way back runs in update
    bool finished = false;
    bool tipping = false;  // between this block's BlockTipping and BlockTipped
};

}  // namespace tumble
