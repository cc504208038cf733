/*
 * Hands the caller's registry the type descriptions of the rolling block's components, one add per
 * type, keeping no state itself.
 */
#include "block/block_types.h"

#include "block/breakable.h"
#include "block/detect.h"
#include "block/level.h"
#include "block/player.h"

namespace tumble {

void registerBlockTypes(TypeRegistry& registry) {
    registry.add(Player::typeInfo());
    registry.add(Level::typeInfo());
    registry.add(Breakable::typeInfo());
    registry.add(Detect1::typeInfo());
    registry.add(Detect2::typeInfo());
}

}  // namespace tumble
