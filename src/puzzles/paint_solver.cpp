#include "puzzles/paint_solver.h"

#include <algorithm>
#include <bit>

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

// The cubes' cells packed a byte each, cube 1 in the low byte. Cubes 2 and 3
// are kept in cell order: they differ only in the number the board gives
// them (the step rule and the paint treat them alike; only cube 1 carries
// the wall test), so two states that swap them are one state.
std::uint32_t packCubes(const std::uint8_t* cells, int n) {
    std::uint8_t c[3] = {cells[0], n > 1 ? cells[1] : std::uint8_t{0}, n > 2 ? cells[2] : std::uint8_t{0}};
    if (n == 3 && c[1] > c[2]) std::swap(c[1], c[2]);
    return std::uint32_t{c[0]} | std::uint32_t{c[1]} << 8 | std::uint32_t{c[2]} << 16;
}

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

constexpr std::uint32_t kNone = 0xffffffffu;

// The bytes the search holds, against its budget. A table asks before it
// grows, for its old and its new storage together (both are held while it
// moves over), and gives the old back after; a refusal ends the search.
class Ledger {
public:
    explicit Ledger(std::size_t budget) : budget_(budget) {}
    bool take(std::size_t bytes) {
        if (bytes > budget_ - held_) return false;
        held_ += bytes;
        peak_ = std::max(peak_, held_);
        return true;
    }
    void give(std::size_t bytes) { held_ -= bytes; }
    std::size_t peak() const { return peak_; }

private:
    std::size_t budget_, held_ = 0, peak_ = 0;
};

template <class T>
bool growTo(std::vector<T>& v, std::size_t capacity, Ledger& ledger) {
    if (!ledger.take(capacity * sizeof(T))) return false;
    const std::size_t old = v.capacity();
    v.reserve(capacity);
    ledger.give(old * sizeof(T));
    return true;
}

// push_back, the doubling asked of the ledger first.
template <class T>
bool pushWithin(std::vector<T>& v, const T& item, Ledger& ledger) {
    if (v.size() == v.capacity() && !growTo(v, std::max<std::size_t>(16, v.capacity() * 2), ledger)) return false;
    v.push_back(item);
    return true;
}

// What each swipe does from a packing of the cubes, worked out once per
// packing with the game's step rule and kept.
class Steps {
public:
    struct Result {
        std::uint32_t cubes = kNone;  // kNone: the swipe moves nothing
        std::uint64_t eats = 0;       // paint bits of the cells the moving cubes come to
    };

    static constexpr std::size_t kFull = ~std::size_t{0};

    Steps(const Board& b, const Tables& t, int cubes, Ledger& ledger)
        : b_(b), t_(t), n_(cubes), ledger_(ledger) {
        ready_ = grow(1024);
    }
    ~Steps() { ledger_.give(keys_.size() * kSlotBytes); }
    // False when the budget could not hold even the first table.
    bool ready() const { return ready_; }

    // The packing's entry, valid until the next call; kFull when the table
    // would have to grow past the budget.
    std::size_t at(std::uint32_t cubes) {
        std::size_t i = mix(cubes) & (keys_.size() - 1);
        while (keys_[i] != kNone) {
            if (keys_[i] == cubes) return i;
            i = (i + 1) & (keys_.size() - 1);
        }
        if ((used_ + 1) * 2 > keys_.size()) {
            if (!grow(keys_.size() * 2)) return kFull;
            return at(cubes);
        }
        keys_[i] = cubes;
        ++used_;
        work(cubes, &results_[i * 4]);
        return i;
    }
    const Result* results(std::size_t entry) const { return &results_[entry * 4]; }

    // A few states lately reached with the cubes of an entry: a state with
    // the same cubes, no less paint left and no fewer swipes than one of
    // them can be dropped, as every way on from it works from that one too.
    static constexpr int kRecent = 16;
    struct Seen {
        std::uint64_t paint = ~std::uint64_t{0};
        int g = 1 << 30;
    };
    bool dominated(std::size_t entry, std::uint64_t paint, int g) const {
        for (int k = 0; k < kRecent; ++k) {
            const Seen& s = recent_[entry * kRecent + static_cast<std::size_t>(k)];
            if (s.g <= g && (s.paint & ~paint) == 0) return true;
        }
        return false;
    }
    void remember(std::size_t entry, std::uint64_t paint, int g) {
        std::uint8_t& next = nextRecent_[entry];
        recent_[entry * kRecent + next] = {paint, g};
        next = static_cast<std::uint8_t>((next + 1) % kRecent);
    }

private:
    void work(std::uint32_t packed, Result* out) const {
        State s;
        for (int c = 0; c < n_; ++c) {
            const int cell = static_cast<int>(packed >> (8 * c) & 0xff);
            s.cubes.push_back({cell % b_.width, cell / b_.width});
        }
        for (Move m : kMoves) {
            State next;
            Result& r = out[static_cast<int>(m)];
            if (!stepWith(b_, t_, s, m, next)) continue;
            std::uint8_t cells[3] = {};
            for (int c = 0; c < n_; ++c) {
                const Pos p = next.cubes[static_cast<std::size_t>(c)];
                cells[c] = static_cast<std::uint8_t>(p.z * b_.width + p.x);
                if (!(p == s.cubes[static_cast<std::size_t>(c)])) {
                    const int bit = t_.paintBit[cells[c]];
                    if (bit >= 0) r.eats |= std::uint64_t{1} << bit;
                }
            }
            r.cubes = packCubes(cells, n_);
        }
    }

    static constexpr std::size_t kSlotBytes =
        sizeof(std::uint32_t) + 4 * sizeof(Result) + kRecent * sizeof(Seen) + sizeof(std::uint8_t);

    bool grow(std::size_t size) {
        if (!ledger_.take(size * kSlotBytes)) return false;
        std::vector<std::uint32_t> keys(size, kNone);
        std::vector<Result> results(size * 4);
        std::vector<Seen> recent(size * kRecent);
        std::vector<std::uint8_t> nextRecent(size, 0);
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (keys_[i] == kNone) continue;
            std::size_t j = mix(keys_[i]) & (size - 1);
            while (keys[j] != kNone) j = (j + 1) & (size - 1);
            keys[j] = keys_[i];
            std::copy_n(&results_[i * 4], 4, &results[j * 4]);
            std::copy_n(&recent_[i * kRecent], kRecent, &recent[j * kRecent]);
            nextRecent[j] = nextRecent_[i];
        }
        keys_.swap(keys);
        results_.swap(results);
        recent_.swap(recent);
        nextRecent_.swap(nextRecent);
        ledger_.give(keys.size() * kSlotBytes);
        return true;
    }

    const Board& b_;
    const Tables& t_;
    int n_;
    Ledger& ledger_;
    bool ready_ = false;
    std::size_t used_ = 0;
    std::vector<std::uint32_t> keys_;
    std::vector<Result> results_;
    std::vector<Seen> recent_;
    std::vector<std::uint8_t> nextRecent_;
};

// A lower bound on the swipes still needed. In h swipes a cube d steps from
// the nearest paint eats at most h - d + 1 cells, and only cells within h
// steps of it; so h is too few unless the paint can be shared out that way.
// By Hall's theorem that holds exactly when, for every group G of cubes, the
// cells that no cube outside G can reach in h steps are no more than G's
// cubes can eat (G empty: every cell is within h of some cube; G all: the
// paint left). A swipe moves each cube one step and eats at most one cell per
// cube, so the bound drops by at most one per swipe: it is consistent, and
// A* with it returns shortest solutions.
class Bound {
public:
    static constexpr int kDead = 1 << 20;

    Bound(const Board& b, const Tables& t, int cubes) : n_(cubes) {
        const std::size_t cells = t.grid.floor.size();
        const std::vector<std::uint8_t> dist = distances(b, t);
        std::vector<int> paintCell;  // bit -> cell
        for (std::size_t c = 0; c < cells; ++c)
            if (t.paintBit[c] >= 0) paintCell.push_back(static_cast<int>(c));
        for (std::uint8_t d : dist)
            if (d != 255) top_ = std::max(top_, static_cast<int>(d));
        // far_[cell * (top_ + 1) + h]: the paint cells more than h steps from cell.
        far_.assign(cells * static_cast<std::size_t>(top_ + 1), 0);
        for (std::size_t from = 0; from < cells; ++from)
            for (int h = 0; h <= top_; ++h) {
                std::uint64_t m = 0;
                for (std::size_t bit = 0; bit < paintCell.size(); ++bit)
                    if (dist[from * cells + static_cast<std::size_t>(paintCell[bit])] > h) m |= std::uint64_t{1} << bit;
                far_[from * static_cast<std::size_t>(top_ + 1) + static_cast<std::size_t>(h)] = m;
            }
    }

    // The bound for the paint left with the cubes at `packed`; kDead when some
    // paint is out of every cube's reach. `atLeast` is a bound known to hold.
    int operator()(std::uint64_t paint, std::uint32_t packed, int atLeast) const {
        std::size_t cell[3];
        for (int c = 0; c < n_; ++c) cell[c] = (packed >> (8 * c) & 0xff) * static_cast<std::size_t>(top_ + 1);
        std::uint64_t never = paint;
        for (int c = 0; c < n_; ++c) never &= far_[cell[c] + static_cast<std::size_t>(top_)];
        if (never) return kDead;
        // A cube d steps from the nearest paint eats nothing in its first d - 1 swipes.
        int nearest[3] = {};
        for (int c = 0; c < n_; ++c) {
            int d = 0;
            while (d < top_ && (far_[cell[c] + static_cast<std::size_t>(d)] & paint) == paint) ++d;
            nearest[c] = (far_[cell[c] + static_cast<std::size_t>(d)] & paint) == paint ? kDead : d;
        }
        int h = std::max(atLeast, 0);
        for (;; ++h) {
            const std::size_t row = static_cast<std::size_t>(std::min(h, top_));
            std::uint64_t far[3];
            int eats[3];
            for (int c = 0; c < n_; ++c) {
                far[c] = far_[cell[c] + row] & paint;
                eats[c] = std::max(0, h - nearest[c] + 1);
            }
            bool enough = true;
            // Groups as bit masks of cubes.
            for (int group = 0; enough && group < (1 << n_); ++group) {
                std::uint64_t alone = paint;
                int can = 0;
                for (int c = 0; c < n_; ++c)
                    if (group >> c & 1)
                        can += eats[c];
                    else
                        alone &= far[c];
                enough = std::popcount(alone) <= can;
            }
            if (enough) return h;
        }
    }

    std::size_t bytes() const { return far_.size() * sizeof(std::uint64_t); }

private:
    int n_;
    int top_ = 0;
    std::vector<std::uint64_t> far_;
};

}  // namespace

// A* over packed states, with the consistent bound above: the first goal
// reached from the lowest bucket is a shortest solution.
class Search::Impl {
public:
    Impl(Board b, std::size_t maxBytes)
        : board_(std::move(b)),
          tables_(tables(board_)),
          cubes_(static_cast<int>(board_.cubes.size())),
          ledger_(maxBytes),
          steps_(board_, tables_, cubes_, ledger_),
          bound_(board_, tables_, cubes_) {
        start();
    }

    bool advance(std::size_t budget) {
        for (std::size_t taken = 0; !finished_ && taken < budget;) {
            if (f_ == buckets_.size()) {
                out_.statesExplored = nodes_.size();
                out_.bytesHeld = ledger_.peak();
                finished_ = true;
                break;
            }
            // Last in, first out within a bucket: with a tight bound the search
            // then runs straight down to a goal. Pushes may refill this bucket.
            if (buckets_[f_].empty()) {
                ledger_.give(buckets_[f_].capacity() * sizeof(std::uint32_t));
                std::vector<std::uint32_t>().swap(buckets_[f_]);
                ++f_;
                continue;
            }
            const std::uint32_t index = buckets_[f_].back();
            buckets_[f_].pop_back();
            Node& node = nodes_[index];
            if (node.done || static_cast<std::size_t>(node.g) + node.h != f_) continue;  // taken more cheaply already
            ++taken;
            node.done = true;
            expand(index);
        }
        return finished_;
    }

    bool finished() const { return finished_; }
    const Solution& solution() const { return out_; }

private:
    struct Node {
        std::uint64_t paint;
        std::uint32_t cubes;
        std::uint32_t parent;
        std::uint16_t g, h;
        std::uint8_t move;
        bool done;
    };

    static std::uint64_t hashOf(std::uint64_t paint, std::uint32_t packed) { return mix(paint ^ mix(packed)); }

    // The states seen, as an open-addressing set: node number + 1 in the low
    // half of an entry, the hash's high half above it, so that probing past
    // other states seldom has to look at their nodes.
    std::uint64_t& find(std::uint64_t paint, std::uint32_t packed) {
        const std::uint64_t h = hashOf(paint, packed);
        const std::uint64_t tag = h & ~std::uint64_t{0xffffffff};
        for (std::size_t i = h & (table_.size() - 1);; i = (i + 1) & (table_.size() - 1)) {
            const std::uint64_t at = table_[i];
            if (!at) return table_[i];
            if ((at & ~std::uint64_t{0xffffffff}) != tag) continue;
            const Node& n = nodes_[(at & 0xffffffff) - 1];
            if (n.paint == paint && n.cubes == packed) return table_[i];
        }
    }

    bool grow() {
        const std::size_t size = table_.empty() ? std::size_t{1} << 12 : table_.size() * 2;
        if (!ledger_.take(size * sizeof(std::uint64_t))) return false;
        std::vector<std::uint64_t> bigger(size, 0);
        for (std::uint64_t at : table_) {
            if (!at) continue;
            const Node& n = nodes_[(at & 0xffffffff) - 1];
            std::size_t i = hashOf(n.paint, n.cubes) & (bigger.size() - 1);
            while (bigger[i]) i = (i + 1) & (bigger.size() - 1);
            bigger[i] = at;
        }
        table_.swap(bigger);
        ledger_.give(bigger.size() * sizeof(std::uint64_t));
        return true;
    }

    // Into the bucket of its g + bound.
    bool enqueue(std::uint32_t index) {
        const Node& n = nodes_[index];
        const std::size_t f = static_cast<std::size_t>(n.g) + n.h;
        if (buckets_.size() <= f) {
            if (f >= buckets_.capacity() && !growTo(buckets_, std::max(f + 1, buckets_.capacity() * 2), ledger_))
                return false;
            buckets_.resize(f + 1);
        }
        return pushWithin(buckets_[f], index, ledger_);
    }

    void tooLarge() {
        out_.tooLarge = true;
        out_.statesExplored = nodes_.size();
        out_.bytesHeld = ledger_.peak();
        finished_ = true;
    }

    void finish(std::uint32_t index) {
        out_.found = true;
        out_.statesExplored = nodes_.size();
        out_.bytesHeld = ledger_.peak();
        for (std::uint32_t n = index; n != kNone; n = nodes_[n].parent)
            if (nodes_[n].parent != kNone) out_.moves.push_back(static_cast<Move>(nodes_[n].move));
        std::reverse(out_.moves.begin(), out_.moves.end());
        finished_ = true;
    }

    void start() {
        if (!steps_.ready() || !ledger_.take(bound_.bytes()) || !grow()) return tooLarge();
        std::uint8_t first[3] = {};
        for (int c = 0; c < cubes_; ++c) {
            const Pos p = board_.cubes[static_cast<std::size_t>(c)];
            first[c] = static_cast<std::uint8_t>(p.z * board_.width + p.x);
        }
        const State at = startState(board_);
        const std::uint32_t startCubes = packCubes(first, cubes_);
        const int h0 = bound_(at.paint, startCubes, 0);
        out_.bytesHeld = ledger_.peak();
        if (h0 >= Bound::kDead) {
            finished_ = true;
            return;
        }
        if (!pushWithin(nodes_, {at.paint, startCubes, kNone, 0, static_cast<std::uint16_t>(h0), 0, false}, ledger_))
            return tooLarge();
        find(at.paint, startCubes) = (hashOf(at.paint, startCubes) & ~std::uint64_t{0xffffffff}) | 1;
        if (!enqueue(0)) return tooLarge();
    }

    void expand(std::uint32_t index) {
        const Node at = nodes_[index];
        if (at.paint == 0) return finish(index);
        const std::size_t here = steps_.at(at.cubes);
        if (here == Steps::kFull) return tooLarge();
        Steps::Result next[4];
        std::copy_n(steps_.results(here), 4, next);
        for (Move m : kMoves) {
            const Steps::Result& r = next[static_cast<int>(m)];
            if (r.cubes == kNone) continue;
            const std::uint64_t paint = at.paint & ~r.eats;
            const std::uint16_t g = static_cast<std::uint16_t>(at.g + 1);
            const std::size_t entry = steps_.at(r.cubes);
            if (entry == Steps::kFull) return tooLarge();
            if (steps_.dominated(entry, paint, g)) continue;
            std::uint64_t& slot = find(paint, r.cubes);
            if (slot) {
                const std::uint32_t known = static_cast<std::uint32_t>(slot & 0xffffffff) - 1;
                Node& seen = nodes_[known];
                if (seen.done || seen.g <= g) continue;
                seen.g = g;
                seen.parent = index;
                seen.move = static_cast<std::uint8_t>(m);
                if (!enqueue(known)) return tooLarge();
                continue;
            }
            const int h = bound_(paint, r.cubes, at.h - 1);
            if (h >= Bound::kDead) continue;
            if (!pushWithin(nodes_, {paint, r.cubes, index, g, static_cast<std::uint16_t>(h), static_cast<std::uint8_t>(m), false}, ledger_))
                return tooLarge();
            steps_.remember(entry, paint, g);
            const std::uint32_t added = static_cast<std::uint32_t>(nodes_.size() - 1);
            slot = (hashOf(paint, r.cubes) & ~std::uint64_t{0xffffffff}) | (added + 1);
            // A goal's bound is 0 and its parent's at most 1, so nothing
            // left in the queue can lead to a shorter one.
            if (paint == 0) return finish(added);
            if (!enqueue(added) || (nodes_.size() * 2 > table_.size() && !grow())) return tooLarge();
        }
    }

    const Board board_;
    const Tables tables_;
    const int cubes_;
    Ledger ledger_;
    Steps steps_;
    const Bound bound_;
    std::vector<Node> nodes_;
    std::vector<std::uint64_t> table_;
    std::vector<std::vector<std::uint32_t>> buckets_;  // node numbers by g + bound
    std::size_t f_ = 0;                                // the bucket being taken
    bool finished_ = false;
    Solution out_;
};

Search::Search(Board b, std::size_t maxBytes) : impl_(std::make_unique<Impl>(std::move(b), maxBytes)) {}
Search::~Search() = default;
bool Search::advance(std::size_t budget) { return impl_->advance(budget); }
bool Search::finished() const { return impl_->finished(); }
const Solution& Search::solution() const { return impl_->solution(); }

Solution solve(const Board& b, std::size_t maxBytes) {
    Search search(b, maxBytes);
    search.advance();
    return search.solution();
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
