#pragma once
// A tile that gives way under the block: when an object tagged "End" enters
// this component's trigger, the tile (this object's parent, carrying the
// rigid body) falls, the block respawns one frame later, and the tile is put
// back in its start pose 1.8 s after that.

#include "runtime/component.h"
#include "runtime/math.h"

namespace tumble {

class GameObject;
class Player;
class RigidBody;

class Breakable : public Component {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }

    void start() override;
    void onTriggerEnter(Collider& other) override;

private:
    Routine Respawn(Player* player);

    Vec3 startPos;                     // world position of the tile at start
    Quat startRot;                     // world rotation of the tile at start
    RigidBody* rb = nullptr;           // on this object or the nearest ancestor
    GameObject* parentObject = nullptr;  // the tile that falls and is put back
};

}  // namespace tumble
