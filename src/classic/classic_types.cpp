/*
 * Adds the TypeInfo of each classic component to the registry it is given, then passes the same
 * registry to registerClassicLooks for the looks; it keeps no state and reports no result.
 */
#include "classic/classic_types.h"

#include "classic/block_keeper.h"
#include "classic/classic_looks.h"
#include "classic/classic_menu.h"
#include "classic/end_script.h"
#include "classic/gm.h"
#include "classic/lamp.h"
#include "classic/player_movement.h"
#include "classic/ray_cast_check.h"

namespace tumble {

void registerClassicTypes(TypeRegistry& registry) {
    registry.add(GM::typeInfo());
    registry.add(EndScript::typeInfo());
    registry.add(PlayerMovement::typeInfo());
    registry.add(RayCastCheck::typeInfo());
    registry.add(BlockKeeper::typeInfo());
    registry.add(Lamp::typeInfo());
    registry.add(ClassicMenu::typeInfo());
    registerClassicLooks(registry);
}

}  // namespace tumble
