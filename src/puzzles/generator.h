#pragma once
// The board generator: from a 64-bit seed, a board of the rolling-block or
// the paint game that the solver proves, with its par in a band.
//
// Same seed, same board on every machine and in the browser: every choice
// comes from our own PRNG (xoshiro256**, seeded by splitmix64) through
// integer arithmetic only - no standard distributions, whose output each
// library may define its own way, no floating point, no unordered
// containers, never two draws in one call's arguments (their order is the
// compiler's). A try that misses the band is followed by the next try drawn
// from the same stream, so the result depends on the seed and band alone.

#include <cstdint>
#include <string>

namespace tumble::gen {

// xoshiro256**, seeded through splitmix64 so that nearby seeds give
// unrelated streams.
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint64_t next();
    // Uniform in [0, n), n > 0, without modulo bias.
    int below(int n);
    // Uniform in [low, high].
    int between(int low, int high) { return low + below(high - low + 1); }
    // True `num` times in `den`.
    bool chance(int num, int den) { return below(den) < num; }

private:
    std::uint64_t s_[4];
};

std::uint64_t splitmix64(std::uint64_t& state);

enum class Game { Block, Paint };

struct Band {
    int low = 0, high = 0;  // moves, both inclusive
};

// Block 15-30 moves, paint 10-25.
Band defaultBand(Game game);
// The widest band asked for: beyond it boards of our sizes do not reach.
inline constexpr int kMaxPar = 50;

struct Request {
    Game game = Game::Block;
    std::uint64_t seed = 0;
    Band par;
    std::string name;  // the board's "# name:"; empty: "Board SEED"
};

struct Result {
    bool ok = false;
    std::string text;   // the board file, as `tumble check` reads it
    int par = 0;
    int tries = 0;      // boards made and solved until one fitted
    std::string error;  // why none came, when !ok
};

// The tries a request may take before it gives up (each a fraction of a
// millisecond to a few milliseconds, so the whole stays well under a second).
inline constexpr int kMaxTries = 400;

Result generate(const Request& request);

// "block" / "paint"; false for another name.
bool parseGame(const std::string& name, Game& out);
// "A-B" with 1 <= A <= B <= kMaxPar; false with a message otherwise.
bool parseBand(const std::string& text, Band& out, std::string& error);

}  // namespace tumble::gen
