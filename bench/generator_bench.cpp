// The board generator: the first screen makes today's boards as it opens,
// so one board must come in well under a second, and so must the slowest
// seed of many (a seed whose first tries miss the band takes the longest).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "puzzles/generator.h"

namespace {

using tumble::gen::Game;

// One board a pass, a new seed each pass: the mean over seeds.
void BM_Generate(benchmark::State& state) {
    const Game game = state.range(0) == 0 ? Game::Block : Game::Paint;
    std::uint64_t seed = 1;
    int tries = 0;
    for (auto _ : state) {
        auto r = tumble::gen::generate({game, seed++, tumble::gen::defaultBand(game), ""});
        if (!r.ok) state.SkipWithError(r.error.c_str());
        tries += r.tries;
        benchmark::DoNotOptimize(r.text.data());
    }
    state.counters["tries"] = benchmark::Counter(tries, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Generate)->Arg(0)->Arg(1)->ArgNames({"paint"})->Unit(benchmark::kMillisecond);

// The slowest of 500 seeds, in milliseconds (a counter: the time a player
// may wait for the worst day's board).
void BM_SlowestSeed(benchmark::State& state) {
    const Game game = state.range(0) == 0 ? Game::Block : Game::Paint;
    double slowest = 0;
    for (auto _ : state) {
        for (std::uint64_t seed = 1; seed <= 500; ++seed) {
            const auto start = std::chrono::steady_clock::now();
            auto r = tumble::gen::generate({game, seed, tumble::gen::defaultBand(game), ""});
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            if (!r.ok) state.SkipWithError(r.error.c_str());
            slowest = std::max(slowest, took.count());
        }
    }
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_SlowestSeed)->Arg(0)->Arg(1)->ArgNames({"paint"})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
