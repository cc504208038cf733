#include "puzzles/generator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <vector>

#include "boards/board_file.h"
#include "boards/paint_board.h"
#include "puzzles/board_check.h"
#include "puzzles/paint_solver.h"
#include "puzzles/solver.h"

namespace tumble::gen {

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

Rng::Rng(std::uint64_t seed) {
    for (std::uint64_t& word : s_) word = splitmix64(seed);
}

namespace {
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

std::uint64_t Rng::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Rng::below(int n) {
    const auto range = static_cast<std::uint64_t>(n);
    // Draws past the last whole multiple of n would favour the low values.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                std::numeric_limits<std::uint64_t>::max() % range;
    std::uint64_t x = next();
    while (x >= limit) x = next();
    return static_cast<int>(x % range);
}

Band defaultBand(Game game) { return game == Game::Block ? Band{15, 30} : Band{10, 25}; }

bool parseGame(const std::string& name, Game& out) {
    if (name == "block") out = Game::Block;
    else if (name == "paint") out = Game::Paint;
    else return false;
    return true;
}

bool parseBand(const std::string& text, Band& out, std::string& error) {
    const std::size_t dash = text.find('-');
    auto number = [](std::string_view s, int& v) {
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty();
    };
    Band b;
    if (dash == std::string::npos || !number(std::string_view(text).substr(0, dash), b.low) ||
        !number(std::string_view(text).substr(dash + 1), b.high)) {
        error = "--par takes A-B, two whole numbers of moves (such as 15-30), not \"" + text + "\"";
        return false;
    }
    if (b.low < 1 || b.low > b.high || b.high > kMaxPar) {
        error = "--par " + text + ": the band must keep 1 <= A <= B <= " + std::to_string(kMaxPar);
        return false;
    }
    out = b;
    return true;
}

namespace {

template <class T>
void shuffle(std::vector<T>& v, Rng& rng) {
    for (std::size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[static_cast<std::size_t>(rng.below(static_cast<int>(i)))]);
}

// --- rolling block -----------------------------------------------------------------------

enum Feature { Fragile, Bridge, Drop, Resize, Slide, kFeatures };
constexpr int kTriesPerFeatures = 100;

struct Grid {
    int width = 0, height = 0;
    std::vector<char> cells;  // z * width + x, z = 0 the near row
    char at(int x, int z) const {
        return x < 0 || z < 0 || x >= width || z >= height ? '.' : cells[static_cast<std::size_t>(z * width + x)];
    }
    void set(int x, int z, char c) {
        if (x >= 0 && z >= 0 && x < width && z < height) cells[static_cast<std::size_t>(z * width + x)] = c;
    }
};

struct Box {
    int x = 0, z = 0, width = 0, height = 0;
};

// Cells of `box` holding `c`, in cell order.
std::vector<board::Pos> cellsOf(const Grid& g, const Box& box, char c) {
    std::vector<board::Pos> out;
    for (int z = box.z; z < box.z + box.height; ++z)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (g.at(x, z) == c) out.push_back({x, z});
    return out;
}

board::Pos pick(const std::vector<board::Pos>& from, Rng& rng) {
    return from[static_cast<std::size_t>(rng.below(static_cast<int>(from.size())))];
}

// A part of the board: a few overlapping rectangles of tiles in its box,
// with a void or two punched in.
void carvePart(Grid& g, const Box& box, Rng& rng) {
    auto fill = [&](int x0, int z0, int w, int h) {
        for (int z = z0; z < z0 + h; ++z)
            for (int x = x0; x < x0 + w; ++x) g.set(x, z, 'o');
    };
    const int w0 = rng.between(3, box.width), h0 = rng.between(3, box.height);
    // One draw a statement: the compiler picks the order of a call's arguments.
    const int left = box.x + rng.below(box.width - w0 + 1);
    const int near = box.z + rng.below(box.height - h0 + 1);
    fill(left, near, w0, h0);
    for (int k = rng.between(1, 3); k > 0; --k) {
        // Each rectangle holds a tile already there, so the part stays in one piece.
        board::Pos anchor = pick(cellsOf(g, box, 'o'), rng);
        const int w = rng.between(1, 3), h = rng.between(1, 3);
        const int x0 = std::clamp(anchor.x - rng.below(w), box.x, box.x + box.width - w);
        const int z0 = std::clamp(anchor.z - rng.below(h), box.z, box.z + box.height - h);
        fill(x0, z0, w, h);
    }
    for (int k = rng.below(3); k > 0; --k) {
        board::Pos p = pick(cellsOf(g, box, 'o'), rng);
        g.set(p.x, p.z, '.');
    }
}

// The row of `box` where the connector leaves (its far column) or arrives
// (its near column): a tile is made there if the part had none.
int rowFor(const Box& from, const Box& to, Rng& rng) {
    const int low = std::max(from.z, to.z), high = std::min(from.z + from.height, to.z + to.height) - 1;
    return rng.between(low, std::max(low, high));
}

struct BlockTry {
    Grid grid;
    std::vector<Feature> features;
    std::vector<Box> parts;
};

// One or two features, each as likely as another.
std::vector<Feature> chooseFeatures(Rng& rng) {
    std::vector<Feature> all = {Fragile, Bridge, Drop, Resize, Slide};
    shuffle(all, rng);
    return {all.begin(), all.begin() + rng.between(1, 2)};
}

BlockTry layBlockBoard(const std::vector<Feature>& features, const Band& band, Rng& rng) {
    BlockTry t;
    t.features = features;
    std::vector<Feature> connectors;
    for (Feature f : t.features)
        if (f == Bridge || f == Drop || f == Resize) connectors.push_back(f);

    // Two parts at least, for a long enough way: without a feature between
    // them, a plain bridge of tiles joins them.
    // A long par wants more parts (one for about each 15 moves).
    const std::size_t parts = static_cast<std::size_t>(band.low < 10 ? 1 : 1 + (band.low + 14) / 15);
    while (connectors.size() + 1 < parts) {
        // kFeatures: no feature, a plain bridge.
        connectors.insert(connectors.begin() + rng.below(static_cast<int>(connectors.size()) + 1), kFeatures);
    }
    std::vector<int> gaps;
    int width = 0, height = 0;
    for (std::size_t i = 0; i <= connectors.size(); ++i) {
        Box b;
        b.width = rng.between(4, 6);
        b.height = rng.between(4, 6);
        b.z = rng.below(3);
        if (i > 0) {
            const Feature c = connectors[i - 1];
            gaps.push_back(c == Resize ? rng.between(2, 3) : rng.between(1, 3));
            width += gaps.back();
        }
        b.x = width;
        width += b.width;
        height = std::max(height, b.z + b.height);
        t.parts.push_back(b);
    }
    t.grid.width = width;
    t.grid.height = height;
    t.grid.cells.assign(static_cast<std::size_t>(width * height), '.');
    for (const Box& b : t.parts) carvePart(t.grid, b, rng);

    // The connectors between neighbouring parts.
    for (std::size_t i = 0; i < connectors.size(); ++i) {
        const Box& a = t.parts[i];
        const Box& b = t.parts[i + 1];
        const int ax = a.x + a.width - 1, bx = b.x;
        if (connectors[i] == Bridge) {
            // A bridge of hidden tiles, its last one a wall, that the trigger brings in.
            const int r = rowFor(a, b, rng);
            t.grid.set(ax, r, 'o');
            t.grid.set(bx, r, 'o');
            for (int x = ax + 1; x < bx; ++x) t.grid.set(x, r, 'h');
            if (rng.chance(1, 2)) t.grid.set(bx - 1, r, 'W');
            std::vector<board::Pos> spots;
            for (board::Pos p : cellsOf(t.grid, a, 'o'))
                if (p.x < ax - 1 || p.z != r) spots.push_back(p);
            if (!spots.empty()) {
                board::Pos p = pick(spots, rng);
                t.grid.set(p.x, p.z, 'T');
            }
        } else if (connectors[i] == Drop) {
            board::Pos in = pick(cellsOf(t.grid, a, 'o'), rng);
            t.grid.set(in.x, in.z, 'I');
            board::Pos out = pick(cellsOf(t.grid, b, 'o'), rng);
            t.grid.set(out.x, out.z, 'E');
        } else if (connectors[i] == kFeatures) {
            const int r = rowFor(a, b, rng);
            const int wide = rng.between(1, 2);
            for (int x = ax; x <= bx; ++x)
                for (int k = 0; k < wide; ++k) t.grid.set(x, std::min(r + k, t.grid.height - 1), 'o');
        } else {
            // A staircase: one cell at a time, a path only the cube can take.
            int r = rowFor(a, b, rng);
            const int dz = r + (bx - ax) < t.grid.height ? 1 : -1;
            t.grid.set(ax, r, 'o');
            for (int x = ax + 1; x < bx; ++x) {
                t.grid.set(x, r, 'o');
                r = std::clamp(r + dz, 0, t.grid.height - 1);
                t.grid.set(x, r, 'o');
            }
            t.grid.set(bx, r, 'o');
            board::Pos down = pick(cellsOf(t.grid, a, 'o'), rng);
            t.grid.set(down.x, down.z, '-');
            board::Pos up = pick(cellsOf(t.grid, b, 'o'), rng);
            t.grid.set(up.x, up.z, '+');
        }
    }

    // The start: a tile of the first part.
    {
        board::Pos s = pick(cellsOf(t.grid, t.parts.front(), 'o'), rng);
        t.grid.set(s.x, s.z, 'S');
    }
    for (Feature f : t.features) {
        const Box& part = t.parts[static_cast<std::size_t>(rng.below(static_cast<int>(t.parts.size())))];
        if (f == Fragile) {
            // A patch of fragile tiles across the part.
            const int w = rng.between(1, 3), h = rng.between(2, 3);
            const int x0 = part.x + rng.below(std::max(1, part.width - w + 1));
            const int z0 = part.z + rng.below(std::max(1, part.height - h + 1));
            for (int z = z0; z < z0 + h; ++z)
                for (int x = x0; x < x0 + w; ++x)
                    if (t.grid.at(x, z) == 'o') t.grid.set(x, z, 'F');
        }
    }
    return t;
}

bool lasting(char c) { return c != '.' && c != 'h' && c != 'W'; }

std::string gridText(const Grid& g, const std::vector<char>& cells) {
    std::string out;
    for (int z = g.height - 1; z >= 0; --z) {
        out.append(cells.begin() + z * g.width, cells.begin() + (z + 1) * g.width);
        out += '\n';
    }
    return out;
}

const char* featureWords(Feature f) {
    switch (f) {
        case Fragile: return "fragile tiles";
        case Bridge: return "a hidden bridge and its trigger";
        case Drop: return "a drop-through";
        case Resize: return "shrinking and growing";
        case Slide: return "slides";
        case kFeatures: break;
    }
    return "";
}

std::string header(const std::string& name, const std::string& teaches) {
    return "# name: " + name + "\n# teaches: " + teaches + "\n";
}

// Where the upright long block first stands on each cell, in moves from the
// start: a hole put on a plain tile there is reached in just as many.
std::vector<int> standingDistances(const board::Board& b) {
    auto index = [&](const solver::State& s) {
        const auto cell = static_cast<std::size_t>(s.z * b.width + s.x);
        return ((cell * 3 + static_cast<std::size_t>(s.axis)) * 2 + static_cast<std::size_t>(s.form)) * 2 +
               (s.revealed ? 1u : 0u);
    };
    std::vector<int> firstStand(static_cast<std::size_t>(b.width * b.height), -1);
    std::vector<bool> seen(firstStand.size() * 12, false);
    std::vector<std::pair<solver::State, int>> queue;
    queue.push_back({solver::startState(b), 0});
    seen[index(queue.front().first)] = true;
    constexpr solver::Move kMoves[] = {solver::Move::Up, solver::Move::Down, solver::Move::Right, solver::Move::Left};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const auto [state, distance] = queue[head];
        for (solver::Move m : kMoves) {
            solver::StepResult r = solver::step(b, state, m);
            if (r.outcome != solver::Outcome::Rest) continue;
            const std::size_t k = index(r.next);
            if (seen[k]) continue;
            seen[k] = true;
            if (r.next.axis == solver::Axis::Y && r.next.form == solver::Form::Long) {
                int& d = firstStand[static_cast<std::size_t>(r.next.z * b.width + r.next.x)];
                if (d < 0) d = distance + 1;
            }
            queue.push_back({r.next, distance + 1});
        }
    }
    return firstStand;
}

bool usesFeature(const board::Board& b, const solver::Solution& s, Feature f) {
    auto has = [&](solver::Effect e) {
        for (const auto& step : s.effects)
            if (std::find(step.begin(), step.end(), e) != step.end()) return true;
        return false;
    };
    switch (f) {
        case Fragile: {
            solver::State at = solver::startState(b);
            for (solver::Move m : s.moves) {
                at = solver::step(b, at, m).next;
                for (board::Pos p : solver::covered(at))
                    if (b.at(p) == board::Cell::Fragile) return true;
            }
            return false;
        }
        case Bridge: return has(solver::Effect::Reveal);
        case Drop: return has(solver::Effect::DropThrough);
        case Resize: return has(solver::Effect::Shrink) && has(solver::Effect::Grow);
        case Slide: return has(solver::Effect::Slide);
        case kFeatures: break;
    }
    return false;
}

// One try: a board with its hole where the par falls in the band, or false.
bool tryBlock(const std::vector<Feature>& features, Rng& rng, const Band& band, const std::string& name, Result& out) {
    BlockTry t = layBlockBoard(features, band, rng);
    std::string teaches = "generated: ";
    for (std::size_t i = 0; i < t.features.size(); ++i)
        teaches += std::string(i == 0 ? "" : i + 1 == t.features.size() ? " and " : ", ") + featureWords(t.features[i]);
    const std::string head = header(name, teaches);
    // A hole somewhere out of the way stands in while the distances are measured.
    std::vector<char> probe = t.grid.cells;
    probe.insert(probe.end(), static_cast<std::size_t>(t.grid.width), '.');
    std::vector<char> holeRow(static_cast<std::size_t>(t.grid.width), '.');
    holeRow[0] = 'H';
    probe.insert(probe.end(), holeRow.begin(), holeRow.end());
    Grid tall = t.grid;
    tall.height += 2;
    board::Board measured;
    std::string error;
    if (!board::parseBoard(head + "board:\n" + gridText(tall, probe), name, measured, error)) return false;
    const std::vector<int> distance = standingDistances(measured);

    // Candidates: plain tiles with lasting tiles around, at a distance in the
    // band (whether the way there takes the features is checked once solved).
    std::vector<board::Pos> candidates;
    for (board::Pos p : cellsOf(t.grid, {0, 0, t.grid.width, t.grid.height}, 'o')) {
        const int d = distance[static_cast<std::size_t>(p.z * tall.width + p.x)];
        if (d < band.low || d > band.high) continue;
        if (lasting(t.grid.at(p.x + 1, p.z)) && lasting(t.grid.at(p.x - 1, p.z)) &&
            lasting(t.grid.at(p.x, p.z + 1)) && lasting(t.grid.at(p.x, p.z - 1)))
            candidates.push_back(p);
    }
    if (candidates.empty()) return false;
    const board::Pos hole = pick(candidates, rng);
    t.grid.set(hole.x, hole.z, 'H');

    // Without the void rows and columns around it.
    int x0 = t.grid.width, x1 = -1, z0 = t.grid.height, z1 = -1;
    for (int z = 0; z < t.grid.height; ++z)
        for (int x = 0; x < t.grid.width; ++x)
            if (t.grid.at(x, z) != '.') {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                z0 = std::min(z0, z), z1 = std::max(z1, z);
            }
    Grid cut;
    cut.width = x1 - x0 + 1;
    cut.height = z1 - z0 + 1;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) cut.cells.push_back(t.grid.at(x, z));

    board::Board b;
    std::string grid = gridText(cut, cut.cells);
    if (!board::parseBoard(head + "board:\n" + grid, name, b, error)) return false;
    solver::Solution s = solver::solve(b);
    if (!s.found) return false;
    if (std::find(t.features.begin(), t.features.end(), Slide) != t.features.end()) {
        // Slides where the way stands the block up, so that it meets them.
        std::vector<board::Pos> stands;
        solver::State at = solver::startState(b);
        for (std::size_t i = 0; i + 1 < s.moves.size(); ++i) {
            at = solver::step(b, at, s.moves[i]).next;
            if (at.axis == solver::Axis::Y && at.form == solver::Form::Long && b.at({at.x, at.z}) == board::Cell::Tile)
                stands.push_back({at.x, at.z});
        }
        if (stands.empty()) return false;
        for (int k = rng.between(1, 2); k > 0; --k) {
            board::Pos p = pick(stands, rng);
            // Pointing at a plain tile: a push into the void would only be a way to fall.
            static constexpr struct {
                int dx, dz;
                char symbol;
            } kWays[] = {{-1, 0, '<'}, {1, 0, '>'}, {0, 1, '^'}, {0, -1, 'v'}};
            std::array<char, 4> ways{};
            int count = 0;
            for (const auto& w : kWays)
                if (b.at({p.x + w.dx, p.z + w.dz}) == board::Cell::Tile) ways[static_cast<std::size_t>(count++)] = w.symbol;
            if (count > 0)
                cut.cells[static_cast<std::size_t>(p.z * cut.width + p.x)] = ways[static_cast<std::size_t>(rng.below(count))];
        }
        grid = gridText(cut, cut.cells);
        if (!board::parseBoard(head + "board:\n" + grid, name, b, error)) return false;
        s = solver::solve(b);
    }
    const int par = static_cast<int>(s.moves.size());
    if (!s.found || par < band.low || par > band.high) return false;
    for (Feature f : t.features)
        if (!usesFeature(b, s, f)) return false;
    // The hints trace the solution; then the board must pass the checker as a file would.
    const std::string text = head + "board:\n" + grid + "hints:\n" + check::hintGridFor(b, s);
    if (!check::checkText(text, name).ok) return false;
    out.text = text;
    out.par = par;
    return true;
}

// --- paint ---------------------------------------------------------------------------------

struct PaintKind {
    int cubes = 1;
    bool holes = false;
};

PaintKind choosePaintKind(Rng& rng) { return {rng.between(1, 3), rng.chance(1, 2)}; }

bool tryPaint(const PaintKind& kind, Rng& rng, const Band& band, const std::string& name, Result& out) {
    const int cubes = kind.cubes;
    const bool holes = kind.holes;
    // Roomier boards for a long par; three cubes search a larger space, so smaller ones.
    const int more = band.low >= 18 ? 1 : 0;
    const int iw = cubes == 3 ? rng.between(3, 5 + more) : rng.between(3, 6 + more);
    const int ih = cubes == 3 ? rng.between(3, 4 + more) : rng.between(3, 5 + more);
    Grid g;
    g.width = iw + 2;
    g.height = ih + 2;
    g.cells.assign(static_cast<std::size_t>(g.width * g.height), 'X');
    const Box inside{1, 1, iw, ih};
    for (int z = 1; z <= ih; ++z)
        for (int x = 1; x <= iw; ++x) g.set(x, z, 'o');
    auto some = [&](char from, char to, int count) {
        for (; count > 0; --count) {
            std::vector<board::Pos> spots = cellsOf(g, inside, from);
            if (spots.empty()) return;
            board::Pos p = pick(spots, rng);
            g.set(p.x, p.z, to);
        }
    };
    some('o', 'X', rng.between(iw * ih / 8, iw * ih / 4));
    some('o', '.', rng.below(2));
    some('o', '_', rng.below(2));
    if (holes) {
        some('o', 'H', rng.between(1, 3));
        some('o', 'h', rng.below(2));
    }
    static constexpr char kCubes[] = {'1', '2', '3'};
    std::vector<board::Pos> starts;
    for (int c = 0; c < cubes; ++c) {
        std::vector<board::Pos> spots = cellsOf(g, inside, 'o');
        if (spots.empty()) return false;
        board::Pos p = pick(spots, rng);
        g.set(p.x, p.z, kCubes[c]);
        starts.push_back(p);
    }
    // Floor no cube can reach becomes wall, so every board left can be finished.
    std::vector<bool> reach(g.cells.size(), false);
    std::vector<board::Pos> stack = starts;
    for (board::Pos p : starts) reach[static_cast<std::size_t>(p.z * g.width + p.x)] = true;
    while (!stack.empty()) {
        board::Pos p = stack.back();
        stack.pop_back();
        for (board::Pos d : {board::Pos{1, 0}, board::Pos{-1, 0}, board::Pos{0, 1}, board::Pos{0, -1}}) {
            const board::Pos n{p.x + d.x, p.z + d.z};
            const char c = g.at(n.x, n.z);
            if (c == 'X' || c == '.' || reach[static_cast<std::size_t>(n.z * g.width + n.x)]) continue;
            reach[static_cast<std::size_t>(n.z * g.width + n.x)] = true;
            stack.push_back(n);
        }
    }
    for (int z = 1; z <= ih; ++z)
        for (int x = 1; x <= iw; ++x)
            if (g.at(x, z) != 'X' && g.at(x, z) != '.' && !reach[static_cast<std::size_t>(z * g.width + x)])
                g.set(x, z, 'X');

    std::string teaches = std::string("generated: ") +
                          (cubes == 1 ? "one cube" : cubes == 2 ? "two cubes" : "three cubes") +
                          (holes ? " and Hole cells" : "");
    const std::string text = header(name, teaches) + "paint:\n" + gridText(g, g.cells);
    paint::Board b;
    std::string error;
    if (!paint::parseBoard(text, name, b, error)) return false;
    // The budget a live load gets: a board too open for it is no daily board.
    // A small budget: a board too open to decide at once is no board for a player.
    paintsolver::Solution s = paintsolver::solve(b, paintsolver::kSearchBytes / 64);
    const int par = static_cast<int>(s.moves.size());
    if (!s.found || par < band.low || par > band.high) return false;
    if (!check::checkText(text, name).ok) return false;
    out.text = text;
    out.par = par;
    return true;
}

}  // namespace

Result generate(const Request& request) {
    Result r;
    const std::string name = request.name.empty() ? "Board " + std::to_string(request.seed) : request.name;
    Rng rng(request.seed);
    std::vector<Feature> features;
    PaintKind kind;
    for (r.tries = 1; r.tries <= kMaxTries; ++r.tries) {
        // The seed's features first, so that each comes as often as another
        // whatever its boards' odds of fitting the band; others if they will not fit.
        if (r.tries % kTriesPerFeatures == 1) {
            if (request.game == Game::Block) features = chooseFeatures(rng);
            else kind = choosePaintKind(rng);
        }
        const bool made = request.game == Game::Block ? tryBlock(features, rng, request.par, name, r)
                                                       : tryPaint(kind, rng, request.par, name, r);
        if (made) {
            r.ok = true;
            return r;
        }
    }
    r.tries = kMaxTries;
    r.error = "no board with par " + std::to_string(request.par.low) + "-" + std::to_string(request.par.high) +
              " came of seed " + std::to_string(request.seed) + " in " + std::to_string(kMaxTries) + " tries";
    return r;
}

}  // namespace tumble::gen
