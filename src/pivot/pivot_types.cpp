/*
 * Adds the pivot components' type descriptions to the given registry, so one call covers all
 * three.
 */
#include "pivot/pivot_types.h"

#include "pivot/block_keeper.h"
#include "pivot/player_movement.h"
#include "pivot/ray_cast_check.h"

namespace tumble {

void registerPivotTypes(TypeRegistry& registry) {
    registry.add(PlayerMovement::typeInfo());
    registry.add(RayCastCheck::typeInfo());
    registry.add(BlockKeeper::typeInfo());
}

}  // namespace tumble
