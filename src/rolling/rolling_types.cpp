/*
 * Fills the type registry with this game's component descriptions, each taken from its class's own
 * typeInfo, and then with the named looks of tiles and block.
 */
#include "rolling/rolling_types.h"

#include "boards/detect.h"
#include "rolling/ad_manager.h"
#include "rolling/additional_features.h"
#include "rolling/breakable.h"
#include "rolling/canvas_script.h"
#include "rolling/in_game.h"
#include "rolling/level.h"
#include "rolling/player.h"
#include "rolling/press_keeper.h"
#include "rolling/show_me.h"
#include "rolling/tile_looks.h"
#include "rolling/win.h"

namespace tumble {

void registerRollingTypes(TypeRegistry& registry) {
    registry.add(Player::typeInfo());
    registry.add(PressKeeper::typeInfo());
    registry.add(ShowMe::typeInfo());
    registry.add(Level::typeInfo());
    registry.add(Breakable::typeInfo());
    registry.add(Detect1::typeInfo());
    registry.add(Detect2::typeInfo());
    registry.add(Win::typeInfo());
    registry.add(AdditionalFeatures::typeInfo());
    registry.add(CanvasScript::typeInfo());
    registry.add(InGame::typeInfo());
    registry.add(AdManager::typeInfo());
    // These go in by name through addLook, "hole" or "slide-left" for example, not as component
    // descriptions.
    addTileLooks(registry);
}

}  // namespace tumble
