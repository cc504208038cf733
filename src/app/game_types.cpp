#include "app/app.h"

#include "classic/classic_types.h"
#include "classic/course_expander.h"
#include "paint/paint_expander.h"
#include "paint/paint_types.h"
#include "platform/grid_cubes.h"
#include "platform/json_scene_loader.h"
#include "rolling/board_expander.h"
#include "rolling/rolling_types.h"
#include "runtime/builtin_types.h"
#include "app/level_expander.h"
#include "shell/screens_extra.h"
#include "solver.h"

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
    loader.addExpander("course", classic::expandCourse);
    // The levels' par and solution come from the solver as they load.
    loader.addExpander("level", levelExpander([](const board::Board& b) -> std::optional<std::string> {
        solver::Solution s = solver::solve(b);
        if (!s.found) return std::nullopt;
        std::string letters;
        for (solver::Move m : s.moves) letters += solver::moveLetter(m);
        return letters;
    }));
}

}  // namespace tumble
