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
#include "puzzles/paint_solver.h"
#include "puzzles/solver.h"

namespace tumble {

namespace {
// What a paint board's search may hold while a scene loads: a sixteenth of
// the checker's, so a board the cache lacks costs a load a fraction of a second.
constexpr std::size_t kLivePaintSearch = paintsolver::kSearchBytes / 16;
}  // namespace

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
    // A paint board's par: from levels/paint/par.cache, else solved as it
    // loads within a small budget (a board too open for it has no par).
    paint::BoardPar paintPar = [](const ExpandContext& context, const std::filesystem::path& file,
                                  const std::string& relative, const std::string& text, const paint::Board& b,
                                  int& par, std::string& error) {
        std::optional<int> found;
        auto solve = [&]() -> std::optional<int> {
            paintsolver::Solution s = paintsolver::solve(b, kLivePaintSearch);
            if (!s.found) return std::nullopt;
            return static_cast<int>(s.moves.size());
        };
        if (!cachedPar(context, file, relative, text, solve, found, error)) return false;
        par = found.value_or(0);
        return true;
    };
    loader.addExpander("paint", paint::boardExpander(paintPar));
    loader.addExpander("paint-info", paint::infoExpander(paintPar));
    loader.addExpander("paint-board", paint::playedBoardExpander([](const paint::Board& b) {
        paintsolver::Solution s = paintsolver::solve(b, kLivePaintSearch);
        return s.found ? static_cast<int>(s.moves.size()) : 0;
    }));
    loader.addExpander("course", classic::expandCourse);
    // The levels' par and solution come from the solver as they load.
    const SolutionOf solveBlock = [](const board::Board& b) -> std::optional<std::string> {
        solver::Solution s = solver::solve(b);
        if (!s.found) return std::nullopt;
        std::string letters;
        for (solver::Move m : s.moves) letters += solver::moveLetter(m);
        return letters;
    };
    loader.addExpander("level", levelExpander(solveBlock));
    loader.addExpander("board-level", boardLevelExpander(solveBlock));
}

}  // namespace tumble
