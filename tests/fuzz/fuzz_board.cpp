// Fuzz target: a board file. Parses it as the game, the solver and the
// checker do; a board that parses is checked, solved, and built into a
// level on Bullet that runs a few frames and is freed again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "boards/board_file.h"
#include "fuzz_game.h"
#include "rolling/board_expander.h"
#include "puzzles/solver.h"

using namespace tumble;

namespace {
constexpr std::size_t kMaxInput = 1 << 15;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInput) return -1;
    board::Board b;
    std::string error;
    if (!board::parseBoard(std::string(reinterpret_cast<const char*>(data), size), "levels/fuzz.txt", b, error))
        return 0;
    board::layoutProblems(b);
    solver::Solution s = solver::solve(b);
    solver::State at = solver::startState(b);
    for (solver::Move m : s.moves) at = solver::step(b, at, m).next;
    solver::shortestTo(b, solver::Outcome::Fall);

    fuzz::World world("");
    Scene& scene = world.scene();
    GameObject* level = scene.createObject("1");
    board::buildLevel(scene, *level, b);
    FrameInput input;
    for (int i = 0; i < 3; ++i) world.frame(input);
    scene.destroy(level);
    world.frame(input);
    return 0;
}
