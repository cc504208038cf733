/*
 * Hands four component descriptions to the caller's registry; each is a function-local static,
 * built on the first `typeInfo` call.
 */
#include "screens/screens_types.h"

#include "screens/ad_manager.h"
#include "screens/canvas_script.h"
#include "screens/gm.h"
#include "screens/in_game.h"

namespace tumble {

void registerScreensTypes(TypeRegistry& registry) {
    registry.add(CanvasScript::typeInfo());
    registry.add(InGame::typeInfo());
    registry.add(AdManager::typeInfo());
    registry.add(GM::typeInfo());
}

}  // namespace tumble
