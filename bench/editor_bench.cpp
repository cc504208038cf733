// The board maker's live verdict on the hardest shipped boards: the whole
// check (reading, layout rules, solving) must answer well within half a
// second, and one frame's slice of it must stay a few milliseconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "boards/board_text.h"
#include "puzzles/board_check.h"
#include "puzzles/board_verdict.h"
#include "shell/editor_check.h"

namespace {

std::filesystem::path root() {
    for (auto dir = std::filesystem::current_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / "levels" / "paint")) return dir;
        if (dir == dir.parent_path()) break;
    }
    return ".";
}

// The shipped board of a game whose solver explores the most states.
std::string hardest(const std::string& game) {
    std::string best, text, error;
    std::size_t most = 0;
    for (const auto& f : tumble::check::boardFiles(root() / "levels" / game)) {
        if (!tumble::board::readText(f, f.string(), text, error)) continue;
        const auto answer = tumble::verdict::judge(game, text);
        if (answer.states >= most) {
            most = answer.states;
            best = text;
        }
    }
    return best;
}

void verdictOf(benchmark::State& state, const std::string& game) {
    const std::string text = hardest(game);
    if (text.empty()) state.SkipWithError("no boards");
    std::size_t states = 0;
    for (auto _ : state) {
        const auto answer = tumble::verdict::judge(game, text);
        states = answer.states;
        benchmark::DoNotOptimize(answer);
    }
    state.counters["states"] = static_cast<double>(states);
}

void BM_VerdictHardestBlockBoard(benchmark::State& state) { verdictOf(state, "block"); }
BENCHMARK(BM_VerdictHardestBlockBoard)->Unit(benchmark::kMillisecond);

void BM_VerdictHardestPaintBoard(benchmark::State& state) { verdictOf(state, "paint"); }
BENCHMARK(BM_VerdictHardestPaintBoard)->Unit(benchmark::kMillisecond);

// What a frame without a worker spends: reading and the rules at the edit,
// then a slice a frame.
void BM_VerdictFirstSliceHardestPaintBoard(benchmark::State& state) {
    const std::string text = hardest("paint");
    for (auto _ : state) {
        tumble::verdict::BoardVerdict v("paint", text);
        benchmark::DoNotOptimize(v.advance(tumble::LiveVerdict::kSlice));
    }
}
BENCHMARK(BM_VerdictFirstSliceHardestPaintBoard)->Unit(benchmark::kMillisecond);

}  // namespace
