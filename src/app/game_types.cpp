/*
 * Gathers every component type and level expander the program uses in one place, so all runs start
 * alike. openSession calls both functions, filling the registry before it builds the loader that
 * receives the expanders.
 */
#include "app/app.h"
#include "block/block_types.h"
#include "block/board_expander.h"
#include "paint/paint_expander.h"
#include "paint/paint_types.h"
#include "pivot/pivot_types.h"
#include "play/screens_extra.h"
#include "platform/grid_cubes.h"
#include "platform/json_scene_loader.h"
#include "runtime/builtin_types.h"
#include "screens/screens_types.h"
#include "tiles/tiles_types.h"

namespace tumble {

void registerAllTypes(TypeRegistry& registry) {
    registerRuntimeTypes(registry);
    registerBlockTypes(registry);
    registerTilesTypes(registry);
    registerScreensTypes(registry);
    registerPivotTypes(registry);
    registerPaintTypes(registry);
    registerPlayTypes(registry);
    registry.add(GridCubes::typeInfo());
}

// Two functions share the name expandBoard, so the namespace tells them apart under each key.
void registerExpanders(JsonSceneLoader& loader) {
    loader.addExpander("board", board::expandBoard);
    loader.addExpander("paint", paint::expandBoard);
}

}  // namespace tumble
