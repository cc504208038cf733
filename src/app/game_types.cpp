#include "app/app.h"

#include "classic/classic_types.h"
#include "paint/paint_expander.h"
#include "paint/paint_types.h"
#include "platform/grid_cubes.h"
#include "platform/json_scene_loader.h"
#include "rolling/board_expander.h"
#include "rolling/rolling_types.h"
#include "runtime/builtin_types.h"
#include "shell/screens_extra.h"

namespace tumble {

void registerAllTypes(TypeRegistry& registry) {
    registerRuntimeTypes(registry);
    registerRollingTypes(registry);
    registerClassicTypes(registry);
    registerPaintTypes(registry);
    registerShellTypes(registry);
    registry.add(GridCubes::typeInfo());
}

void registerExpanders(JsonSceneLoader& loader) {
    loader.addExpander("board", board::expandBoard);
    loader.addExpander("paint", paint::expandBoard);
}

}  // namespace tumble
