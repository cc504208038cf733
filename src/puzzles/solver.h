#pragma once
// The board solver: a breadth-first search over the block's states on a
// board file, modelling each tile the way the game plays it.
//
// A state is where the block lies (its lowest cell), which way its long axis
// points (up, along x, along z), its form (long, or shrunk to a cube) and
// whether the reveal has happened. A move is one arrow key. What the scene
// makes of a landing (see the board expander for the geometry behind it):
//  - any covered cell that is void (or hidden or walled before the reveal):
//    the block falls and respawns; not a move;
//  - a reveal trigger under any part of the grounded block: the reveal;
//  - standing upright (long axis vertical), the goal sensor reaches the tile:
//    long form: hole = win, fragile = it breaks (respawn), drop-through = out
//    upright on the exit tile, shrink = cube, slide = pushed one cell and
//    the new cell acts again;
//    cube: drop-through = out long on the exit tile, grow = long form, a
//    slide lifts it off the board for good (it floats at height 1);
//    shrink under a cube and grow under the long block change nothing but
//    still run their effect, which holds the controls for its time;
//  - a lying block or a cube on its side sets off nothing but the trigger.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "boards/board_file.h"

namespace tumble::solver {

enum class Move { Up, Down, Right, Left };  // the arrow keys: +z, -z, +x, -x
enum class Axis { Y, X, Z };                 // where the block's long axis points
enum class Form { Long, Cube };

struct State {
    int x = 0, z = 0;  // the covered cell with the smallest x and z
    Axis axis = Axis::Y;
    Form form = Form::Long;
    bool revealed = false;
    friend bool operator==(const State&, const State&) = default;
};

enum class Outcome {
    Rest,   // the block lies still, ready for the next move
    Win,    // upright and long on the hole
    Fall,   // over a cell that does not hold it: respawn
    Break,  // upright and long on a fragile tile: respawn
    Stuck,  // lifted off the board by a slide, or sliding for ever
};

// What happened on the way, in order (the replays wait for these effects).
enum class Effect { Reveal, Shrink, Grow, DropThrough, Slide };

struct StepResult {
    Outcome outcome = Outcome::Rest;
    State next;
    std::vector<Effect> effects;
};

State startState(const board::Board& b);
// The cells the block covers.
std::vector<board::Pos> covered(const State& s);
StepResult step(const board::Board& b, const State& from, Move move);

struct Solution {
    bool found = false;
    std::vector<Move> moves;
    std::vector<std::vector<Effect>> effects;  // per move
    std::size_t statesExplored = 0;
};

// A breadth-first search that can run in slices: advance() expands up to
// `budget` states and says whether the search has ended, so a caller
// without threads (the browser) spreads it over frames, and a worker thread
// just runs it to the end. The search keeps its own copy of the board.
class Search {
public:
    static constexpr std::size_t kNoLimit = ~std::size_t{0};

    // Searches for the shortest sequence whose last move ends in `goal`.
    explicit Search(board::Board b, Outcome goal = Outcome::Win);
    // Expands up to `budget` states; true once the search has ended.
    bool advance(std::size_t budget = kNoLimit);
    bool finished() const { return finished_; }
    // The answer once finished (not found when no sequence reaches the goal).
    const Solution& solution() const { return solution_; }

private:
    struct Node {
        State state;
        int parent;
        Move move;
        std::vector<Effect> effects;
    };
    void finish(std::size_t head, Move last, std::vector<Effect> effects);

    board::Board board_;
    Outcome goal_;
    std::vector<bool> seen_;
    std::vector<Node> nodes_;
    std::size_t head_ = 0;
    bool finished_ = false;
    Solution solution_;
};

// The shortest winning sequence (ties broken by the key order Up, Down, Right, Left).
Solution solve(const board::Board& b);
// The shortest sequence whose last move ends in `outcome` (Fall, Break, ...), if any.
std::optional<std::vector<Move>> shortestTo(const board::Board& b, Outcome outcome);

char moveLetter(Move m);        // 'U', 'D', 'R', 'L'
const char* keyName(Move m);    // "Up", "Down", "Right", "Left"
std::string movesText(const std::vector<Move>& moves);  // letters separated by spaces
// Parses letters (spaces optional); false on anything else.
bool parseMoves(const std::string& text, std::vector<Move>& out);

}  // namespace tumble::solver
