#include "puzzles/solver.h"

#include <utility>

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

constexpr Move kMoves[] = {Move::Up, Move::Down, Move::Right, Move::Left};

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

Search::Search(Board b, Outcome goal) : board_(std::move(b)), goal_(goal) {
    seen_.assign(static_cast<std::size_t>(board_.width * board_.height) * 12, false);
    State start = startState(board_);
    nodes_.push_back({start, -1, Move::Up, {}});
    seen_[indexOf(board_, start)] = true;
}

bool Search::advance(std::size_t budget) {
    for (std::size_t expanded = 0; !finished_ && expanded < budget; ++expanded) {
        if (head_ == nodes_.size()) {
            finished_ = true;
            solution_.statesExplored = nodes_.size();
            break;
        }
        const std::size_t head = head_++;
        for (Move m : kMoves) {
            StepResult r = step(board_, nodes_[head].state, m);
            if (r.outcome == goal_) {
                finish(head, m, std::move(r.effects));
                break;
            }
            if (r.outcome != Outcome::Rest) continue;
            std::size_t k = indexOf(board_, r.next);
            if (seen_[k]) continue;
            seen_[k] = true;
            nodes_.push_back({r.next, static_cast<int>(head), m, std::move(r.effects)});
        }
    }
    return finished_;
}

void Search::finish(std::size_t head, Move last, std::vector<Effect> effects) {
    finished_ = true;
    solution_.found = true;
    solution_.statesExplored = nodes_.size();
    std::vector<std::size_t> chain;
    for (int i = static_cast<int>(head); i > 0; i = nodes_[static_cast<std::size_t>(i)].parent)
        chain.push_back(static_cast<std::size_t>(i));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        solution_.moves.push_back(nodes_[*it].move);
        solution_.effects.push_back(nodes_[*it].effects);
    }
    solution_.moves.push_back(last);
    solution_.effects.push_back(std::move(effects));
    // The answer is all a finished search keeps.
    std::vector<Node>().swap(nodes_);
    std::vector<bool>().swap(seen_);
}

Solution solve(const Board& b) {
    Search search(b);
    search.advance();
    return search.solution();
}

std::optional<std::vector<Move>> shortestTo(const Board& b, Outcome outcome) {
    Search search(b, outcome);
    search.advance();
    if (!search.solution().found) return std::nullopt;
    return search.solution().moves;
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
