/*
 * Keeps a board as a string of symbols, one character per cell, and turns each edit into a step
 * that can be undone. An edit copies the grid, changes it and hands the copy to the history, which
 * ignores it when nothing changed and otherwise drops the redo steps. A drag spreads this over
 * several calls: the copy is taken as the stroke begins and recorded as it ends. Text is written
 * from the far row down, and a text being opened is read into a local grid before the model is
 * touched.
 */
#include "shell/editor_model.h"

#include <algorithm>

#include "boards/board_file.h"
#include "boards/paint_board.h"

namespace tumble::editor {

namespace {

// The history a board keeps: far more steps than a player takes back.
constexpr std::size_t kHistory = 500;

const std::vector<Kind> kBlock = {
    {'o', "Tile"},        {'S', "Start"},      {'H', "Hole"},       {'F', "Fragile"},     {'I', "Drop-through"},
    {'E', "Exit"},        {'-', "Shrink"},     {'+', "Grow"},       {'<', "Slide left"},  {'>', "Slide right"},
    {'^', "Slide forward"}, {'v', "Slide back"}, {'T', "Trigger"},  {'h', "Hidden"},      {'W', "Wall"},
    {'.', "Empty"},
};
const std::vector<Kind> kPaint = {
    {'o', "Paint"}, {'_', "Bare"},   {'X', "Wall"},   {'H', "Dark paint"}, {'h', "Dark"},
    {'1', "Cube 1"}, {'2', "Cube 2"}, {'3', "Cube 3"}, {'.', "Empty"},
};

// What a moved marker leaves behind: the floor it stood on.
char floorOf(const std::string& game) { return game == "paint" ? '_' : 'o'; }

}  // namespace

// The game has to be asked first because letters are shared: 'H' is the single hole of a block
// board but ordinary paint on a paint board.
bool uniqueSymbol(const std::string& game, char symbol) {
    if (game == "paint") return symbol == '1' || symbol == '2' || symbol == '3';
    return symbol == 'S' || symbol == 'H' || symbol == 'E';
}

const std::vector<Kind>& Model::palette(const std::string& game) { return game == "paint" ? kPaint : kBlock; }
const std::vector<Kind>& Model::palette() const { return palette(game_); }

int Model::maxSide() const { return game_ == "paint" ? paint::kMaxSide : board::kMaxBoardSide; }

Model::Model(std::string game) : name("My board"), game_(std::move(game)) {
    // A start and a floor to roll on: the first taps make it a board.
    if (game_ == "paint") {
        width_ = 6;
        height_ = 5;
        cells_.assign(static_cast<std::size_t>(width_ * height_), 'o');
        put(0, 0, '1');
    } else {
        width_ = 8;
        height_ = 5;
        cells_.assign(static_cast<std::size_t>(width_ * height_), 'o');
        // Cell (1, 2) of the 8-wide field is index 2 * 8 + 1 = 17.
        put(1, 2, 'S');
    }
}

char Model::at(int x, int z) const {
    return inside(x, z) ? cells_[static_cast<std::size_t>(z * width_ + x)] : '.';
}

void Model::put(int x, int z, char symbol) {
    if (!inside(x, z)) return;
    // The old marker turns to floor before the new one is written; in the other order the new one
    // would be wiped too. Moving 'S' from (1, 2) to (3, 2) on the 8-wide board leaves 'o' at 17
    // and puts 'S' at 19.
    if (uniqueSymbol(game_, symbol))
        for (char& c : cells_)
            if (c == symbol) c = floorOf(game_);
    cells_[static_cast<std::size_t>(z * width_ + x)] = symbol;
}

void Model::set(const Grid& g) {
    width_ = g.width;
    height_ = g.height;
    cells_ = g.cells;
}

void Model::record(const Grid& before) {
    // Tapping '.' on an empty cell ends here, so it neither adds a step nor loses the redo list.
    if (before == grid()) return;
    undo_.push_back(before);
    if (undo_.size() > kHistory) undo_.erase(undo_.begin());
    redo_.clear();
    ++edition_;
}

bool Model::tap(int x, int z, char symbol) {
    if (!inside(x, z)) return false;
    const Grid before = grid();
    put(x, z, at(x, z) == symbol ? '.' : symbol);
    record(before);
    return !(before == grid());
}

void Model::beginStroke(int x, int z, char symbol) {
    strokeBefore_ = grid();
    stroking_ = true;
    strokeSymbol_ = at(x, z) == symbol ? '.' : symbol;
    put(x, z, strokeSymbol_);
}

void Model::strokeTo(int x, int z) {
    // Cells outside read as '.' and put() ignores them, so a drag may leave the board and come
    // back. A unique marker follows the drag, and the cells it leaves become floor even where they
    // were empty.
    if (stroking_ && at(x, z) != strokeSymbol_) put(x, z, strokeSymbol_);
}

void Model::endStroke() {
    if (!stroking_) return;
    stroking_ = false;
    record(strokeBefore_);
}

bool Model::canGrow(Edge e) const {
    return (e == Edge::Top || e == Edge::Bottom ? height_ : width_) < maxSide();
}
bool Model::canShrink(Edge e) const {
    return (e == Edge::Top || e == Edge::Bottom ? height_ : width_) > minSide();
}

bool Model::grow(Edge e) {
    if (!canGrow(e)) return false;
    const Grid before = grid();
    Grid g{width_ + (e == Edge::Left || e == Edge::Right), height_ + (e == Edge::Top || e == Edge::Bottom), {}};
    g.cells.assign(static_cast<std::size_t>(g.width * g.height), '.');
    // Cells count from the left column and the bottom row, so only a new left column or bottom row
    // shifts the old ones. Growing 8 by 5 at the left moves (0, 0) from index 0 to index 1 of a
    // 9-wide grid.
    const int dx = e == Edge::Left, dz = e == Edge::Bottom;
    for (int z = 0; z < height_; ++z)
        for (int x = 0; x < width_; ++x) g.cells[static_cast<std::size_t>((z + dz) * g.width + x + dx)] = at(x, z);
    set(g);
    record(before);
    return true;
}

bool Model::shrink(Edge e) {
    if (!canShrink(e)) return false;
    const Grid before = grid();
    Grid g{width_ - (e == Edge::Left || e == Edge::Right), height_ - (e == Edge::Top || e == Edge::Bottom), {}};
    g.cells.assign(static_cast<std::size_t>(g.width * g.height), '.');
    // Dropping the left column or bottom row reads one cell further in; at the right or top the
    // last line is just not copied. A marker on the dropped line goes with it, and undo brings it
    // back.
    const int dx = e == Edge::Left, dz = e == Edge::Bottom;
    for (int z = 0; z < g.height; ++z)
        for (int x = 0; x < g.width; ++x) g.cells[static_cast<std::size_t>(z * g.width + x)] = at(x + dx, z + dz);
    set(g);
    record(before);
    return true;
}

bool Model::undo() {
    // Refused during a stroke, since endStroke() compares with the grid saved at its start and
    // would record this change as part of the drag.
    if (undo_.empty() || stroking_) return false;
    redo_.push_back(grid());
    set(undo_.back());
    undo_.pop_back();
    --edition_;
    return true;
}

bool Model::redo() {
    if (redo_.empty() || stroking_) return false;
    undo_.push_back(grid());
    set(redo_.back());
    redo_.pop_back();
    ++edition_;
    return true;
}

std::string Model::text(const std::string& hints) const {
    std::string out = "# name: " + name + "\n";
    out += "# teaches: a board of the player's own\n";
    if (!caption.empty()) out += "# caption: " + caption + "\n";
    out += game_ == "paint" ? "paint:\n" : "board:\n";
    // Row 0 is the near one and the file starts with the far one: a board 5 high writes rows 4 to
    // 0.
    for (int z = height_ - 1; z >= 0; --z) {
        std::string row = cells_.substr(static_cast<std::size_t>(z * width_), static_cast<std::size_t>(width_));
        out += row + "\n";
    }
    if (!hints.empty() && game_ != "paint") out += "hints:\n" + hints;
    return out;
}

bool Model::open(const std::string& text, std::string& error) {
    Grid g;
    std::string named, sentence;
    if (game_ == "paint") {
        paint::Board b;
        if (!paint::isPaintBoard(text)) {
            error = "not a paint board";
            return false;
        }
        if (!paint::parseBoard(text, "board", b, error)) return false;
        g = {b.width, b.height, std::string(static_cast<std::size_t>(b.width * b.height), '.')};
        for (std::size_t i = 0; i < b.cells.size(); ++i) g.cells[i] = static_cast<char>(b.cells[i]);
        // Cubes are written over the cells after the copy, numbered by their place in the list:
        // the first becomes '1'.
        for (std::size_t k = 0; k < b.cubes.size(); ++k)
            g.cells[static_cast<std::size_t>(b.cubes[k].z * b.width + b.cubes[k].x)] = static_cast<char>('1' + k);
        named = b.name;
    } else {
        board::Board b;
        if (paint::isPaintBoard(text)) {
            error = "a paint board, not a rolling-block one";
            return false;
        }
        if (!board::parseBoard(text, "board", b, error)) return false;
        g = {b.width, b.height, std::string(static_cast<std::size_t>(b.width * b.height), '.')};
        for (std::size_t i = 0; i < b.cells.size(); ++i) g.cells[i] = static_cast<char>(b.cells[i]);
        named = b.name;
        sentence = b.caption;
    }
    set(g);
    name = named;
    caption = sentence;
    // The old steps belong to another board, so undo must not reach back past the opening.
    undo_.clear();
    redo_.clear();
    stroking_ = false;
    edition_ = 0;
    return true;
}

}  // namespace tumble::editor
