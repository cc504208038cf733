#include "puzzles/solver.h"

#include <deque>

namespace tumble::solver {

using board::Board;
using board::Cell;
using board::Pos;

namespace {

struct Delta {
    int dx, dz;
};

Delta delta(Move m) {
    switch (m) {
        case Move::Up: return {0, 1};
        case Move::Down: return {0, -1};
        case Move::Right: return {1, 0};
        case Move::Left: return {-1, 0};
    }
    return {0, 0};
}

bool alongX(Move m) { return m == Move::Right || m == Move::Left; }

// A roll turns the block a quarter about the edge it tips over: rolling along
// x swaps "up" and "along x", rolling along z swaps "up" and "along z".
Axis rolledAxis(Axis a, Move m) {
    if (alongX(m)) return a == Axis::Y ? Axis::X : a == Axis::X ? Axis::Y : Axis::Z;
    return a == Axis::Y ? Axis::Z : a == Axis::Z ? Axis::Y : Axis::X;
}

State rolled(const State& s, Move m) {
    State n = s;
    Delta d = delta(m);
    n.axis = rolledAxis(s.axis, m);
    if (s.form == Form::Cube) {
        n.x += d.dx;
        n.z += d.dz;
        return n;
    }
    // The long block: its lowest cell moves by one or two depending on the
    // axis it lies along before and after.
    auto lengthAlong = [&](Axis a, bool x) { return (x ? a == Axis::X : a == Axis::Z) ? 2 : 1; };
    bool x = alongX(m);
    int before = lengthAlong(s.axis, x), after = lengthAlong(n.axis, x);
    int forward = d.dx + d.dz;  // +1 or -1 along the roll's axis
    int shift = forward > 0 ? before : -after;
    if (x)
        n.x += shift;
    else
        n.z += shift;
    return n;
}

// A cell the block falls through.
bool kills(const Board& b, Pos p, bool revealed) {
    Cell c = b.at(p);
    if (c == Cell::Void) return true;
    if (c == Cell::Hidden || c == Cell::Wall) return !revealed;
    return false;
}

// The block has just come to lie at `s` (rolled there, slid there or set
// down by an effect): what the tiles under it do.
Outcome settle(const Board& b, State& s, std::vector<Effect>& effects) {
    for (int slides = 0;; ++slides) {
        std::vector<Pos> cells = covered(s);
        for (Pos p : cells)
            if (kills(b, p, s.revealed)) return Outcome::Fall;
        for (Pos p : cells)
            if (b.at(p) == Cell::Trigger && !s.revealed) {
                s.revealed = true;
                effects.push_back(Effect::Reveal);
            }
        if (s.axis != Axis::Y) return Outcome::Rest;

        Cell c = b.at({s.x, s.z});
        if (c == Cell::In) {
            // Out on the exit tile, upright and long, whatever went in.
            effects.push_back(Effect::DropThrough);
            s.x = b.exit->x;
            s.z = b.exit->z;
            s.form = Form::Long;
            continue;  // the exit tile is plain; settle checks it all the same
        }
        if (s.form == Form::Long) {
            if (c == Cell::Hole) return Outcome::Win;
            if (c == Cell::Fragile) return Outcome::Break;
        }
        // The goal sensor reaches both tiles in either form, and the effect
        // takes the controls for its time even when the form stays.
        if (c == Cell::Shrink) {
            s.form = Form::Cube;
            effects.push_back(Effect::Shrink);
        } else if (c == Cell::Grow) {
            s.form = Form::Long;
            effects.push_back(Effect::Grow);
        }
        if (!board::isSlide(c)) return Outcome::Rest;
        // A slid cube ends at height 1, floating half a unit above the tiles:
        // nothing reaches it any more.
        if (s.form == Form::Cube) return Outcome::Stuck;
        if (slides > b.width * b.height) return Outcome::Stuck;  // slides that push each other back and forth
        effects.push_back(Effect::Slide);
        board::Step d = board::slideStep(c);
        s.x += d.dx;
        s.z += d.dz;
    }
}

std::size_t indexOf(const Board& b, const State& s) {
    std::size_t cell = static_cast<std::size_t>(s.z * b.width + s.x);
    return ((cell * 3 + static_cast<std::size_t>(s.axis)) * 2 + static_cast<std::size_t>(s.form)) * 2 +
           (s.revealed ? 1 : 0);
}

struct Node {
    State state;
    int parent;
    Move move;
    std::vector<Effect> effects;
};

constexpr Move kMoves[] = {Move::Up, Move::Down, Move::Right, Move::Left};

// Breadth-first from the start; `goal` decides whether a step ends the search.
template <class Goal>
std::optional<std::vector<int>> search(const Board& b, Goal goal, std::vector<Node>& nodes, std::size_t& explored,
                                       StepResult& last, Move& lastMove) {
    std::vector<bool> seen(static_cast<std::size_t>(b.width * b.height) * 12, false);
    nodes.clear();
    State start = startState(b);
    nodes.push_back({start, -1, Move::Up, {}});
    seen[indexOf(b, start)] = true;
    for (std::size_t head = 0; head < nodes.size(); ++head) {
        for (Move m : kMoves) {
            StepResult r = step(b, nodes[head].state, m);
            if (goal(r)) {
                explored = nodes.size();
                last = r;
                lastMove = m;
                std::vector<int> chain;
                for (int i = static_cast<int>(head); i > 0; i = nodes[static_cast<std::size_t>(i)].parent)
                    chain.push_back(i);
                return std::vector<int>(chain.rbegin(), chain.rend());
            }
            if (r.outcome != Outcome::Rest) continue;
            std::size_t k = indexOf(b, r.next);
            if (seen[k]) continue;
            seen[k] = true;
            nodes.push_back({r.next, static_cast<int>(head), m, std::move(r.effects)});
        }
    }
    explored = nodes.size();
    return std::nullopt;
}

}  // namespace

State startState(const Board& b) { return State{b.start.x, b.start.z, Axis::Y, Form::Long, false}; }

std::vector<Pos> covered(const State& s) {
    if (s.form == Form::Cube || s.axis == Axis::Y) return {{s.x, s.z}};
    if (s.axis == Axis::X) return {{s.x, s.z}, {s.x + 1, s.z}};
    return {{s.x, s.z}, {s.x, s.z + 1}};
}

StepResult step(const Board& b, const State& from, Move move) {
    StepResult r;
    r.next = rolled(from, move);
    r.outcome = settle(b, r.next, r.effects);
    return r;
}

Solution solve(const Board& b) {
    Solution sol;
    std::vector<Node> nodes;
    StepResult last;
    Move lastMove{};
    auto chain = search(b, [](const StepResult& r) { return r.outcome == Outcome::Win; }, nodes, sol.statesExplored,
                        last, lastMove);
    if (!chain) return sol;
    sol.found = true;
    for (int i : *chain) {
        sol.moves.push_back(nodes[static_cast<std::size_t>(i)].move);
        sol.effects.push_back(nodes[static_cast<std::size_t>(i)].effects);
    }
    sol.moves.push_back(lastMove);
    sol.effects.push_back(last.effects);
    return sol;
}

std::optional<std::vector<Move>> shortestTo(const Board& b, Outcome outcome) {
    std::vector<Node> nodes;
    std::size_t explored = 0;
    StepResult last;
    Move lastMove{};
    auto chain = search(b, [outcome](const StepResult& r) { return r.outcome == outcome; }, nodes, explored, last,
                        lastMove);
    if (!chain) return std::nullopt;
    std::vector<Move> moves;
    for (int i : *chain) moves.push_back(nodes[static_cast<std::size_t>(i)].move);
    moves.push_back(lastMove);
    return moves;
}

char moveLetter(Move m) {
    switch (m) {
        case Move::Up: return 'U';
        case Move::Down: return 'D';
        case Move::Right: return 'R';
        case Move::Left: return 'L';
    }
    return '?';
}

const char* keyName(Move m) {
    switch (m) {
        case Move::Up: return "Up";
        case Move::Down: return "Down";
        case Move::Right: return "Right";
        case Move::Left: return "Left";
    }
    return "?";
}

std::string movesText(const std::vector<Move>& moves) {
    std::string out;
    for (Move m : moves) {
        if (!out.empty()) out += ' ';
        out += moveLetter(m);
    }
    return out;
}

bool parseMoves(const std::string& text, std::vector<Move>& out) {
    out.clear();
    for (char c : text) {
        switch (c) {
            case 'U': out.push_back(Move::Up); break;
            case 'D': out.push_back(Move::Down); break;
            case 'R': out.push_back(Move::Right); break;
            case 'L': out.push_back(Move::Left); break;
            case ' ': break;
            default: return false;
        }
    }
    return true;
}

}  // namespace tumble::solver
