// The solver over the shipped boards: the checker runs it on every board in
// the test suite, so all of them together must take well under a second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "puzzles/board_check.h"
#include "boards/board_file.h"
#include "puzzles/solver.h"

namespace {

std::filesystem::path levelsDir() {
    // Run from the repository root or from a build folder inside it.
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / "levels" / "block")) return dir / "levels" / "block";
        if (dir == dir.parent_path()) break;
    }
    return "levels/block";
}

std::vector<tumble::board::Board> loadAll() {
    std::vector<tumble::board::Board> boards;
    for (const auto& f : tumble::check::boardFiles(levelsDir())) {
        tumble::board::Board b;
        std::string error;
        if (tumble::board::readBoardFile(f, f.string(), b, error)) boards.push_back(std::move(b));
    }
    return boards;
}

void BM_SolveAllBoards(benchmark::State& state) {
    auto boards = loadAll();
    if (boards.empty()) state.SkipWithError("no boards under levels/block");
    std::size_t moves = 0;
    for (auto _ : state) {
        for (const auto& b : boards) {
            auto s = tumble::solver::solve(b);
            moves += s.moves.size();
            benchmark::DoNotOptimize(s);
        }
    }
    state.counters["boards"] = static_cast<double>(boards.size());
    benchmark::DoNotOptimize(moves);
}
BENCHMARK(BM_SolveAllBoards)->Unit(benchmark::kMillisecond);

// The whole checker: reading, layout rules and solving every board.
void BM_CheckFolder(benchmark::State& state) {
    auto dir = levelsDir();
    for (auto _ : state) benchmark::DoNotOptimize(tumble::check::checkFolder(dir));
}
BENCHMARK(BM_CheckFolder)->Unit(benchmark::kMillisecond);

void BM_SolveGrandTour(benchmark::State& state) {
    auto boards = loadAll();
    if (boards.empty()) {
        state.SkipWithError("no boards under levels/block");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(tumble::solver::solve(boards.back()));
}
BENCHMARK(BM_SolveGrandTour)->Unit(benchmark::kMicrosecond);

}  // namespace
