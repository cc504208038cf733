// The paint game: the solver over the shipped paint boards (the test suite
// checks every one), and one frame of a paint level headless, with the cubes
// rolling.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "app/app.h"
#include "app/session.h"
#include "puzzles/board_check.h"
#include "boards/paint_board.h"
#include "puzzles/paint_solver.h"
#include "runtime/cube_movement.h"

namespace {

std::filesystem::path root() {
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / "levels" / "paint")) return dir;
        if (dir == dir.parent_path()) break;
    }
    return ".";
}

std::vector<tumble::paint::Board> loadAll() {
    std::vector<tumble::paint::Board> boards;
    for (const auto& f : tumble::check::boardFiles(root() / "levels" / "paint")) {
        tumble::paint::Board b;
        std::string error;
        if (tumble::paint::readBoardFile(f, f.string(), b, error)) boards.push_back(std::move(b));
    }
    return boards;
}

void BM_PaintSolveAllBoards(benchmark::State& state) {
    auto boards = loadAll();
    if (boards.empty()) state.SkipWithError("no boards under levels/paint");
    std::size_t moves = 0;
    for (auto _ : state)
        for (const auto& b : boards) {
            auto s = tumble::paintsolver::solve(b);
            moves += s.moves.size();
            benchmark::DoNotOptimize(s);
        }
    state.counters["boards"] = static_cast<double>(boards.size());
    benchmark::DoNotOptimize(moves);
}
BENCHMARK(BM_PaintSolveAllBoards)->Unit(benchmark::kMillisecond);

// The hardest shipped board alone (the most states explored).
void BM_PaintSolveHardest(benchmark::State& state) {
    auto boards = loadAll();
    if (boards.empty()) {
        state.SkipWithError("no boards under levels/paint");
        return;
    }
    std::size_t hardest = 0, most = 0;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        auto s = tumble::paintsolver::solve(boards[i]);
        if (s.statesExplored > most) most = s.statesExplored, hardest = i;
    }
    for (auto _ : state) benchmark::DoNotOptimize(tumble::paintsolver::solve(boards[hardest]));
    state.SetLabel(boards[hardest].label);
}
BENCHMARK(BM_PaintSolveHardest)->Unit(benchmark::kMillisecond);

// Larger three-cube boards kept for timing the solver alone (bench/paint_boards;
// the ones in too-large/ still run past the search's memory budget).
void BM_PaintSolveBenchBoard(benchmark::State& state, const std::string& file) {
    tumble::paint::Board b;
    std::string error;
    if (!tumble::paint::readBoardFile(root() / "bench" / "paint_boards" / file, file, b, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::size_t states = 0;
    for (auto _ : state) {
        auto s = tumble::paintsolver::solve(b);
        states = s.statesExplored;
        benchmark::DoNotOptimize(s);
    }
    state.counters["states"] = static_cast<double>(states);
}
BENCHMARK_CAPTURE(BM_PaintSolveBenchBoard, open51, std::string("open51.txt"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PaintSolveBenchBoard, open60, std::string("open60.txt"))->Unit(benchmark::kMillisecond);

// One headless frame of the last paint level (three cubes, walls, Hole
// cells) while the cubes roll back and forth: input, physics with the
// cubes' trigger volumes, the count of paint tiles, the step animation.
void BM_PaintLevelFrame(benchmark::State& state) {
    tumble::AppOptions options;
    options.headless = true;
    options.game = "paint";
    options.scene = "Level" + std::to_string(loadAll().size());
    tumble::Session session;
    std::ostringstream err;
    if (tumble::openSession(options, root(), nullptr, err, session) != tumble::kExitOk) {
        state.SkipWithError(err.str().c_str());
        return;
    }
    tumble::Scene& scene = *session.scene;
    long long frame = 0;
    for (auto _ : state) {
        tumble::FrameInput input;
        // A key every 15 frames, alternating W and S, so a step is always running or just done.
        if (frame % 15 == 0) input.pressKey(frame / 15 % 2 ? tumble::Key::S : tumble::Key::W);
        scene.setInput(input);
        scene.frame(1.0f / 60);
        ++frame;
    }
    state.counters["moves"] = tumble::CubeMovement::instance ? tumble::CubeMovement::instance->moves() : 0;
}
BENCHMARK(BM_PaintLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
