#include "paint_solver.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "runtime/cube_movement.h"

namespace tumble::paintsolver {

using paint::Board;
using paint::Pos;

namespace {

Pos delta(Move m) {
    switch (m) {
        case Move::W: return {0, 1};
        case Move::A: return {-1, 0};
        case Move::S: return {0, -1};
        case Move::D: return {1, 0};
    }
    return {};
}

constexpr Move kMoves[] = {Move::W, Move::A, Move::S, Move::D};

struct Tables {
    CubeGrid grid;
    std::vector<int> paintBit;  // per cell: its paint bit, or -1
};

Tables tables(const Board& b) {
    Tables t;
    t.grid.width = b.width;
    t.grid.depth = b.height;
    t.grid.floor.assign(static_cast<std::size_t>(b.width * b.height), false);
    t.paintBit.assign(t.grid.floor.size(), -1);
    int bit = 0;
    for (int z = 0; z < b.height; ++z)
        for (int x = 0; x < b.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(z * b.width + x);
            t.grid.floor[i] = b.floor({x, z});
            if (b.paint({x, z})) t.paintBit[i] = bit++;
        }
    return t;
}

bool stepWith(const Board& b, const Tables& t, const State& from, Move move, State& to) {
    const Pos d = delta(move);
    const Pos lead = from.cubes.front();
    // The wall test's ray from cube 1: 1.2 reaches the next cell's wall, 2.0 the one after.
    if (b.wall({lead.x + d.x, lead.z + d.z})) return false;
    if (b.hole(lead) && b.wall({lead.x + 2 * d.x, lead.z + 2 * d.z})) return false;
    std::vector<GridCell> cells;
    for (Pos p : from.cubes) cells.push_back({p.x, p.z});
    std::vector<bool> go = lockstep(t.grid, cells, d.x, d.z);
    to = from;
    bool any = false;
    for (std::size_t i = 0; i < go.size(); ++i) {
        if (!go[i]) continue;
        any = true;
        Pos& p = to.cubes[i];
        p = {p.x + d.x, p.z + d.z};
        const int bit = t.paintBit[static_cast<std::size_t>(p.z * b.width + p.x)];
        if (bit >= 0) to.paint &= ~(std::uint64_t{1} << bit);
    }
    return any;
}

// States as two words: the paint left and the cubes' cells, a byte each.
struct Key {
    std::uint64_t paint;
    std::uint32_t cubes;
    friend bool operator==(const Key&, const Key&) = default;
};

struct KeyHash {
    std::size_t operator()(const Key& k) const {
        std::uint64_t h = k.paint * 0x9e3779b97f4a7c15ull ^ (std::uint64_t{k.cubes} + 0x632be59bd9b4e019ull);
        h ^= h >> 31;
        return static_cast<std::size_t>(h * 0xbf58476d1ce4e5b9ull);
    }
};

Key keyOf(const Board& b, const State& s) {
    std::uint32_t cubes = 0;
    for (Pos p : s.cubes) cubes = (cubes << 8) | static_cast<std::uint32_t>(p.z * b.width + p.x);
    return {s.paint, cubes};
}

State stateOf(const Board& b, const Key& k, std::size_t cubes) {
    State s;
    s.paint = k.paint;
    s.cubes.resize(cubes);
    for (std::size_t i = 0; i < cubes; ++i) {
        const int cell = static_cast<int>((k.cubes >> (8 * (cubes - 1 - i))) & 0xff);
        s.cubes[i] = {cell % b.width, cell / b.width};
    }
    return s;
}

}  // namespace

State startState(const Board& b) {
    State s;
    s.cubes = b.cubes;
    const int n = b.paintCount();
    s.paint = n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    return s;
}

bool step(const Board& b, const State& from, Move move, State& to) { return stepWith(b, tables(b), from, move, to); }

namespace {

// Floor distances between cells (steps a lone cube needs, walls and void in
// the way); 255 where none leads.
std::vector<std::uint8_t> distances(const Board& b, const Tables& t) {
    const std::size_t cells = t.grid.floor.size();
    std::vector<std::uint8_t> d(cells * cells, 255);
    std::vector<int> queue;
    for (std::size_t from = 0; from < cells; ++from) {
        if (!t.grid.floor[from]) continue;
        std::uint8_t* row = &d[from * cells];
        row[from] = 0;
        queue.assign(1, static_cast<int>(from));
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const int c = queue[head], x = c % b.width, z = c / b.width;
            for (Move m : kMoves) {
                const Pos dp = delta(m);
                if (!t.grid.open(x + dp.x, z + dp.z)) continue;
                const int n = (z + dp.z) * b.width + x + dp.x;
                if (row[n] != 255) continue;
                row[n] = static_cast<std::uint8_t>(row[c] + 1);
                queue.push_back(n);
            }
        }
    }
    return d;
}

}  // namespace

Solution solve(const Board& b) {
    // A* over the states. Both bounds below never overestimate and drop by
    // at most one per swipe, so the first goal taken from the queue is a
    // shortest solution: a swipe eats at most one cell per cube, and a paint
    // cell is at least its floor distance from the nearest cube away.
    const Tables t = tables(b);
    const std::size_t cells = t.grid.floor.size();
    const std::vector<std::uint8_t> dist = distances(b, t);
    std::vector<int> paintCell;  // bit -> cell
    for (std::size_t c = 0; c < cells; ++c)
        if (t.paintBit[c] >= 0) paintCell.push_back(static_cast<int>(c));
    const int cubes = static_cast<int>(b.cubes.size());
    auto estimate = [&](const State& s) {
        const int left = std::popcount(s.paint);
        int far = 0;
        for (std::uint64_t rest = s.paint; rest; rest &= rest - 1) {
            const int cell = paintCell[static_cast<std::size_t>(std::countr_zero(rest))];
            int nearest = 255;
            for (Pos p : s.cubes)
                nearest = std::min<int>(nearest, dist[static_cast<std::size_t>(p.z * b.width + p.x) * cells +
                                                      static_cast<std::size_t>(cell)]);
            far = std::max(far, nearest);
        }
        return std::max((left + cubes - 1) / cubes, far);
    };

    struct Node {
        Key key;
        int parent;
        int g;
        Move move;
    };
    std::vector<Node> nodes;
    std::unordered_map<Key, int, KeyHash> best;  // fewest swipes found to each state
    std::vector<std::vector<int>> buckets;       // node indices by g + estimate
    auto push = [&](const State& s, int parent, int g, Move m) {
        const int h = estimate(s);
        if (h >= 255) return;  // paint no cube can ever reach
        const Key k = keyOf(b, s);
        auto [it, fresh] = best.try_emplace(k, g);
        if (!fresh) {
            if (it->second <= g) return;
            it->second = g;
        }
        nodes.push_back({k, parent, g, m});
        const std::size_t f = static_cast<std::size_t>(g + h);
        if (buckets.size() <= f) buckets.resize(f + 1);
        buckets[f].push_back(static_cast<int>(nodes.size()) - 1);
    };
    push(startState(b), -1, 0, Move::W);
    Solution out;
    std::size_t expanded = 0;
    for (std::size_t f = 0; f < buckets.size(); ++f) {
        // Deepest first within a bucket: with a tight estimate the search
        // then runs straight down to a goal. Pushes may refill this bucket.
        while (!buckets[f].empty()) {
            const int index = buckets[f].back();
            buckets[f].pop_back();
            const Node node = nodes[static_cast<std::size_t>(index)];
            if (best[node.key] < node.g) continue;  // reached more cheaply since
            ++expanded;
            const State at = stateOf(b, node.key, b.cubes.size());
            if (at.paint == 0) {
                out.found = true;
                out.statesExplored = expanded;
                for (int n = index; n > 0; n = nodes[static_cast<std::size_t>(n)].parent)
                    out.moves.insert(out.moves.begin(), nodes[static_cast<std::size_t>(n)].move);
                return out;
            }
            for (Move m : kMoves) {
                State next;
                if (stepWith(b, t, at, m, next)) push(next, index, node.g + 1, m);
            }
        }
        std::vector<int>().swap(buckets[f]);
    }
    out.statesExplored = expanded;
    return out;
}

char moveLetter(Move m) { return "WASD"[static_cast<int>(m)]; }

std::string movesText(const std::vector<Move>& moves) {
    std::string s;
    for (Move m : moves) {
        if (!s.empty()) s += ' ';
        s += moveLetter(m);
    }
    return s;
}

bool parseMoves(const std::string& text, std::vector<Move>& out) {
    out.clear();
    for (char c : text) {
        if (c == ' ') continue;
        switch (c) {
            case 'W': out.push_back(Move::W); break;
            case 'A': out.push_back(Move::A); break;
            case 'S': out.push_back(Move::S); break;
            case 'D': out.push_back(Move::D); break;
            default: return false;
        }
    }
    return true;
}

}  // namespace tumble::paintsolver
