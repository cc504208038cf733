#pragma once
// The paint-board solver: a shortest-path (A*) search over where the cubes stand
// and which paint is left, playing each swipe the way the game does:
//  - the wall test first: a wall in the next cell along the swipe from cube
//    1 stops the whole swipe, and so does one in the cell after it while
//    cube 1 stands on a "Hole" cell (its ray then reaches 2.0 instead of 1.2);
//  - then every cube tries one step in lockstep (runtime/cube_movement.h);
//    a swipe that moves no cube is no move;
//  - a cube that moved eats the paint of the cell it came to.
// A state is the cubes' cells and the paint left as a 64-bit set; the search
// keeps it packed in two words.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "boards/paint_board.h"

namespace tumble::paintsolver {

enum class Move { W, A, S, D };  // forward (+z), left (-x), back (-z), right (+x)

struct State {
    std::vector<paint::Pos> cubes;
    std::uint64_t paint = 0;  // bit i: paint cell i (in cell order) still there
    friend bool operator==(const State&, const State&) = default;
};

State startState(const paint::Board& b);
// The state after a swipe; false when the swipe moves nothing.
bool step(const paint::Board& b, const State& from, Move move, State& to);

struct Solution {
    bool found = false;
    bool tooLarge = false;  // the search stopped at its memory budget, undecided
    std::vector<Move> moves;
    std::size_t statesExplored = 0;
    std::size_t bytesHeld = 0;  // the most the search held at once, of its budget
};

// What a search may hold at once: 256 MB, a few seconds of searching (about
// four million states). Every table asks before it grows, for its old and
// new storage together, so the budget holds at the peak too.
inline constexpr std::size_t kSearchBytes = std::size_t{256} << 20;

// A shortest sequence of swipes that eats all the paint, holding no more
// than `maxBytes` (a live caller passes a smaller budget); past it the
// search stops undecided, with tooLarge set.
Solution solve(const paint::Board& b, std::size_t maxBytes = kSearchBytes);

// The same search, able to run in slices: advance() takes up to `budget`
// states off the queue and says whether the search has ended, so a caller
// without threads spreads it over frames and a worker thread runs it to
// the end; solve() is one advance without a limit. It keeps its own copy
// of the board.
class Search {
public:
    static constexpr std::size_t kNoLimit = ~std::size_t{0};

    explicit Search(paint::Board b, std::size_t maxBytes = kSearchBytes);
    ~Search();
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    bool advance(std::size_t budget = kNoLimit);
    bool finished() const;
    // The answer once finished: found, or not (tooLarge when it stopped undecided).
    const Solution& solution() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

char moveLetter(Move m);  // 'W', 'A', 'S', 'D'
std::string movesText(const std::vector<Move>& moves);
bool parseMoves(const std::string& text, std::vector<Move>& out);

}  // namespace tumble::paintsolver
