#include "rolling/breakable.h"

#include "rolling/block_events.h"
#include "rolling/player.h"
#include "runtime/game_object.h"
#include "runtime/physics.h"
#include "runtime/scene.h"

namespace tumble {

const TypeInfo& Breakable::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<Breakable>("Breakable")
                                     .field("startPos", &Breakable::startPos)
                                     .field("startRot", &Breakable::startRot)
                                     .field("parentObject", &Breakable::parentObject);
    return info;
}

void Breakable::start() {
    parentObject = gameObject().parent();
    if (parentObject) {
        startPos = parentObject->position();
        startRot = parentObject->rotation();
    }
    rb = gameObject().getComponentInParent<RigidBody>();
}

void Breakable::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("End")) return;
    if (rb) rb->setKinematic(false);
    // Every entry runs its own cycle, also while an earlier one is still under way.
    startRoutine(Respawn(other.gameObject().getComponentInParent<Player>()));
}

Routine Breakable::Respawn(Player* player) {
    co_await nextFrame();
    // An "End" part without a block above it only drops the tile.
    if (player) {
        scene().events().post(BlockFell{FallCause::BreakingTile});
        player->startRoutine(player->Respawn());
    }
    co_await seconds(1.8);
    if (rb) rb->setKinematic(true);
    if (parentObject) {
        parentObject->setRotation(startRot);
        parentObject->setPosition(startPos);
    }
}

}  // namespace tumble
