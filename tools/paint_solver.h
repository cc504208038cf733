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
    bool tooLarge = false;  // the search stopped at its state budget, undecided
    std::vector<Move> moves;
    std::size_t statesExplored = 0;
};

// About 40 bytes a state with the set's share, and the set doubles as it grows:
// a search that reaches the budget peaks near 650 MB.
inline constexpr std::size_t kMaxStates = 10'000'000;

// A shortest sequence of swipes that eats all the paint, looking at no more
// than `maxStates` states.
Solution solve(const paint::Board& b, std::size_t maxStates = kMaxStates);

char moveLetter(Move m);  // 'W', 'A', 'S', 'D'
std::string movesText(const std::vector<Move>& moves);
bool parseMoves(const std::string& text, std::vector<Move>& out);

}  // namespace tumble::paintsolver
