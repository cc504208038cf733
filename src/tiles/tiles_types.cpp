/*
 * Adds three component descriptions to the caller's registry and keeps no state, so a fresh
 * registry needs its own call.
 */
#include "tiles/tiles_types.h"

#include "tiles/additional_features.h"
#include "tiles/end_script.h"
#include "tiles/win.h"

namespace tumble {

void registerTilesTypes(TypeRegistry& registry) {
    registry.add(Win::typeInfo());
    registry.add(AdditionalFeatures::typeInfo());
    registry.add(EndScript::typeInfo());
}

}  // namespace tumble
