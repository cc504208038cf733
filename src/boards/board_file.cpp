/*
 * Reads a board's text into a grid of cells with hints and header texts, and looks for layouts
 * that would play wrongly. parseBoard() first sorts the lines into a board and a hints section,
 * then sizes the grid, fills in cells and hints, and last checks the header and the pieces that
 * must be there; it stops at the first error. layoutProblems() works on a parsed board and gathers
 * its findings in a list instead. Both rely on the same axes: x grows along a row, and z grows
 * from the last row up to the first.
 */
#include "boards/board_file.h"

#include "boards/board_text.h"

namespace tumble::board {

namespace {

// Each cell's value is its symbol in the file, and cellFor() finds symbols by going through this
// list. A new kind of cell has to be added here too, or parseBoard() refuses its symbol.
constexpr Cell kAllCells[] = {
    Cell::Void,   Cell::Tile,      Cell::Start,      Cell::Hole,         Cell::Fragile,       Cell::In,
    Cell::Exit,   Cell::Shrink,    Cell::Grow,       Cell::SlideLeft,    Cell::SlideRight,    Cell::SlideForward,
    Cell::SlideBackward, Cell::Trigger, Cell::Hidden, Cell::Wall,
};

std::optional<Cell> cellFor(char symbol) {
    // A space is a second way to write void, so it is handled apart from the list, where each cell
    // has one symbol.
    if (symbol == ' ') return Cell::Void;
    for (Cell c : kAllCells)
        if (static_cast<char>(c) == symbol) return c;
    return std::nullopt;
}

// What is wrong with a caption, or "" for a good one: a sentence of its own,
// short enough for the HUD, that leaves the controls to the control hint
// (which knows the player's device).
std::string captionProblem(const std::string& text) {
    if (text.empty()) return "the caption is empty; write a sentence for the player or leave the line out";
    int characters = 0;
    for (char c : text) {
        // Plain char may be signed, which would make the bytes of a UTF-8 letter negative and so
        // less than 0x20; as unsigned they pass.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) return "bad character " + quoted(c) + " in the caption";
        characters += (u & 0xc0) != 0x80;  // UTF-8: count each character's first byte
    }
    if (characters > kMaxCaption)
        return "the caption is " + std::to_string(characters) + " characters long; the HUD shows at most " +
               std::to_string(kMaxCaption);
    // The empty text was refused above, so there is a first and a last byte. Only A to Z counts as
    // a capital here: a caption that begins with a digit, a quote mark or an accented letter is
    // refused.
    const char first = text.front(), last = text.back();
    if (!(first >= 'A' && first <= 'Z') || (last != '.' && last != '!' && last != '?'))
        return "the caption is a sentence for the player: begin it with a capital letter and end it with '.', '!' "
               "or '?'";
    // Lowered for the search only, so "Swipe" is found as well as "swipe"; the caption itself
    // keeps its letters.
    std::string lower = text;
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    for (const char* control : {"arrow key", "swipe", "drag", "w a s d", "wasd"})
        if (lower.find(control) != std::string::npos)
            return std::string("the caption names a control ('") + control +
                   "'); the control hint says how to roll on the player's device";
    return "";
}

// A row together with its line in the file: the rows are checked after all lines are read, and the
// errors must still name the right place.
struct GridLine {
    int line;
    std::string text;
};

}  // namespace

// Gives null for a character that is no board symbol, so a caller must check before using it as
// text.
const char* symbolName(char symbol) {
    switch (symbol) {
        case '.': case ' ': return "void";
        case 'o': return "tile";
        case 'S': return "start";
        case 'H': return "hole";
        case 'F': return "fragile tile";
        case 'I': return "drop-through tile";
        case 'E': return "exit tile";
        case '-': return "shrink tile";
        case '+': return "grow tile";
        case '<': return "slide tile (left)";
        case '>': return "slide tile (right)";
        case '^': return "slide tile (forward)";
        case 'v': return "slide tile (backward)";
        case 'T': return "reveal trigger";
        case 'h': return "hidden tile";
        case 'W': return "wall";
        default: return nullptr;
    }
}

bool isSlide(Cell c) {
    return c == Cell::SlideLeft || c == Cell::SlideRight || c == Cell::SlideForward || c == Cell::SlideBackward;
}

const char* slideDirection(Cell c) {
    switch (c) {
        case Cell::SlideLeft: return "Left";
        case Cell::SlideRight: return "Right";
        case Cell::SlideForward: return "Forward";
        case Cell::SlideBackward: return "Backward";
        default: return "";
    }
}

// Forward is +z, which is one row up in the file, because parseBoard() gives the last row z = 0.
Step slideStep(Cell c) {
    switch (c) {
        case Cell::SlideLeft: return {-1, 0};
        case Cell::SlideRight: return {1, 0};
        case Cell::SlideForward: return {0, 1};
        case Cell::SlideBackward: return {0, -1};
        default: return {};
    }
}

bool isGoalSensorTile(Cell c) {
    return c == Cell::Hole || c == Cell::In || c == Cell::Shrink || c == Cell::Grow || isSlide(c);
}

int Board::count(Cell c) const {
    int n = 0;
    for (Cell x : cells) n += x == c;
    return n;
}

// Works on a local board and moves it to `out` at the very end, so on failure `out` keeps what it
// held and only `error` changes.
bool parseBoard(const std::string& text, const std::string& label, Board& out, std::string& error) {
    Board b;
    b.label = label;
    std::vector<GridLine> boardLines, hintLines;
    std::vector<GridLine>* grid = nullptr;
    int boardKeyword = 0, hintsKeyword = 0;

    // Gives back false so that each check can report and leave in one return statement.
    auto fail = [&](int line, int column, const std::string& what) {
        error = placeError(label, line, column, what);
        return false;
    };

    BoardLines reader(text);
    std::string raw;
    for (int line = 0; reader.next(line, raw);) {
        // The trimmed copy serves to recognise the section keywords. The grid keeps the raw line,
        // since leading spaces are void cells and trimming them would shift the row to the left.
        std::string t = trim(raw);
        if (t == "board:") {
            if (boardKeyword) return fail(line, 1, "a second \"board:\" section");
            boardKeyword = line;
            grid = &boardLines;
            continue;
        }
        if (t == "hints:") {
            if (!boardKeyword) return fail(line, 1, "\"hints:\" before the \"board:\" section");
            if (hintsKeyword) return fail(line, 1, "a second \"hints:\" section");
            hintsKeyword = line;
            grid = &hintLines;
            continue;
        }
        if (!grid) {
            if (t.empty()) continue;
            return fail(line, static_cast<int>(raw.find_first_not_of(" \t")) + 1,
                        "expected a '#' comment or \"board:\", got '" + t + "'");
        }
        if (grid->size() >= static_cast<std::size_t>(kMaxBoardSide)) {
            // Blank lines past the last row are no rows; anything else is one too many.
            if (trim(raw).empty()) continue;
            return fail(line, 1, std::string(grid == &boardLines ? "the board" : "the hints grid") + " has more than " +
                                     std::to_string(kMaxBoardSide) + " rows; a board has at most " +
                                     std::to_string(kMaxBoardSide));
        }
        // Blank lines between rows are kept for now, as they are rows of void; only those at the
        // end of a section are dropped, once all lines are read.
        grid->push_back({line, raw});
    }
    if (!boardKeyword) {
        error = label + ": no \"board:\" section";
        return false;
    }
    // Blank lines at the end of a section are not rows.
    for (auto* lines : {&boardLines, &hintLines})
        while (!lines->empty() && trim(lines->back().text).empty()) lines->pop_back();
    if (boardLines.empty()) return fail(boardKeyword, 1, "the board grid is empty");
    if (hintLines.size() > boardLines.size())
        return fail(hintLines[boardLines.size()].line, 1,
                    "the hints grid has more rows (" + std::to_string(hintLines.size()) + ") than the board (" +
                        std::to_string(boardLines.size()) + ")");

    b.height = static_cast<int>(boardLines.size());
    // Spaces are void, so trailing ones add no columns: the widest row's last
    // other symbol sets the width, and every row is read up to it only.
    for (const GridLine& g : boardLines) {
        // "oo  " ends at index 1 and is 2 wide, while "oo.." is 4 wide: a dot is void as well, but
        // it counts as a column. A blank row inside the grid finds nothing and has width 0.
        std::size_t end = g.text.find_last_not_of(' ');
        int width = end == std::string::npos ? 0 : static_cast<int>(end) + 1;
        if (width > kMaxBoardSide)
            return fail(g.line, kMaxBoardSide + 1,
                        "the row is " + std::to_string(width) + " columns wide; a board has at most " +
                            std::to_string(kMaxBoardSide));
        b.width = std::max(b.width, width);
    }
    if (b.width == 0) return fail(boardKeyword, 1, "the board grid is empty");
    // Starting from void everywhere lets rows shorter than the widest one stop early: their
    // missing cells on the right are already right.
    b.cells.assign(static_cast<std::size_t>(b.width * b.height), Cell::Void);
    b.hints.assign(b.cells.size(), false);
    b.hintDigits.assign(b.cells.size(), 0);

    int starts = 0, holes = 0, exits = 0;
    for (int row = 0; row < b.height; ++row) {
        const GridLine& g = boardLines[static_cast<std::size_t>(row)];
        // The first row in the file is the far side of the board. With 5 rows, row 0 gets z = 4
        // and row 4 gets z = 0.
        int z = b.height - 1 - row;
        std::size_t columns = std::min(g.text.size(), static_cast<std::size_t>(b.width));
        for (std::size_t col = 0; col < columns; ++col) {
            auto c = cellFor(g.text[col]);
            if (!c) return fail(g.line, static_cast<int>(col) + 1, "bad board symbol " + quoted(g.text[col]));
            Pos p{static_cast<int>(col), z};
            // Cells are stored row by row from z = 0: on a board 4 wide, column 1 at z = 2 is
            // index 9. The hints and their digits use the same index.
            b.cells[static_cast<std::size_t>(z * b.width) + col] = *c;
            if (*c == Cell::Start) {
                // The test sees the count before it is raised, so the first start passes and a
                // second one is reported at its own place. The counts are used again below to find
                // missing pieces.
                if (starts++) return fail(g.line, static_cast<int>(col) + 1, "a second start 'S'");
                b.start = p;
            } else if (*c == Cell::Hole) {
                if (holes++) return fail(g.line, static_cast<int>(col) + 1, "a second hole 'H'");
                b.hole = p;
            } else if (*c == Cell::Exit) {
                if (exits++) return fail(g.line, static_cast<int>(col) + 1, "a second exit tile 'E'");
                b.exit = p;
            }
        }
    }
    for (std::size_t row = 0; row < hintLines.size(); ++row) {
        const GridLine& g = hintLines[row];
        // Hint rows line up with the board from the top, so a hints grid may be shorter: 3 hint
        // rows on a board of 5 mark z = 4, 3 and 2.
        int z = b.height - 1 - static_cast<int>(row);
        for (std::size_t col = 0; col < g.text.size(); ++col) {
            char s = g.text[col];
            if (s == '.' || s == ' ') continue;
            if (s != '*' && !(s >= '1' && s <= '9'))
                return fail(g.line, static_cast<int>(col) + 1,
                            "bad hint symbol " + quoted(s) + " (a hint is '*' or a digit, none is '.')");
            Pos p{static_cast<int>(col), z};
            // This has to come before the two writes below, which check no bounds. A hint row may
            // be longer than the board is wide, so the code needs at() to give void for a position
            // outside the grid.
            if (b.at(p) == Cell::Void)
                return fail(g.line, static_cast<int>(col) + 1, "hint mark " + quoted(s) + " over a void cell");
            b.hints[static_cast<std::size_t>(z * b.width) + col] = true;
            // The digit is kept as a number, '3' as 3. A '*' leaves 0, so a cell with a hint and
            // digit 0 is a mark without a number.
            if (s != '*') b.hintDigits[static_cast<std::size_t>(z * b.width) + col] = s - '0';
        }
    }

    // The header texts are taken only now, when the reader has gone through the lines.
    b.name = reader.name;
    b.teaches = reader.teaches;
    for (const BoardLines::Caption& c : reader.captions) {
        // Comparing addresses tells the first caption from a later one even when their texts are
        // equal. The first is checked in full before a second is reported.
        if (&c != &reader.captions.front()) return fail(c.line, 1, "a second \"# caption:\" line; a board has one");
        if (std::string why = captionProblem(c.text); !why.empty()) return fail(c.line, 1, why);
        b.caption = c.text;
    }
    // For errors that belong to no single line, such as a piece that is missing: the message has
    // the label but no place.
    auto wholeFail = [&](const std::string& what) {
        error = label + ": " + what;
        return false;
    };
    if (b.name.empty()) return wholeFail("missing \"# name:\" header line");
    if (b.teaches.empty()) return wholeFail("missing \"# teaches:\" header line");
    if (!starts) return wholeFail("no start 'S'");
    if (!holes) return wholeFail("no hole 'H'");
    // Drop-through tiles and the exit need each other. There may be several 'I' tiles but only one
    // 'E', since a second one was refused above.
    int ins = b.count(Cell::In);
    if (ins && !exits) return wholeFail("drop-through tile 'I' without an exit tile 'E'");
    if (exits && !ins) return wholeFail("exit tile 'E' without a drop-through tile 'I'");
    out = std::move(b);
    return true;
}

bool readBoardFile(const std::filesystem::path& file, const std::string& label, Board& out, std::string& error) {
    std::string text;
    // The text is parsed only if it could be read, and `error` comes from whichever of the two
    // steps failed.
    return readText(file, label, text, error) && parseBoard(text, label, out, error);
}

// Expects a board that parseBoard() accepted, as it uses the hole's position without asking
// whether there is one. An empty list means that none of these problems was found.
std::vector<std::string> layoutProblems(const Board& b) {
    std::vector<std::string> problems;
    auto where = [](Pos p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")"; };
    // Cells where the block falls: void, and hidden or walled cells before the reveal.
    auto kills = [&](Pos p) {
        Cell c = b.at(p);
        return c == Cell::Void || c == Cell::Hidden || c == Cell::Wall;
    };
    // The four neighbours, without diagonals. On the board's rim they lie outside the grid, at x =
    // -1 for example, so at() is asked about such positions too.
    const Step sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

    // A block that falls while lying across the hole drops its goal sensor
    // through the hole's volume, which would count as a win.
    for (Step s : sides)
        if (kills({b.hole.x + s.dx, b.hole.z + s.dz})) {
            problems.push_back("the hole at " + where(b.hole) +
                               " must have a lasting tile on all four sides (a fall across it would reach the goal)");
            // One report for the hole is enough, however many of its sides are open.
            break;
        }

    bool hiddenOrWall = b.count(Cell::Hidden) + b.count(Cell::Wall) > 0;
    if (hiddenOrWall && !b.count(Cell::Trigger))
        problems.push_back("hidden tiles 'h' or walls 'W' without a reveal trigger 'T'");

    for (int z = 0; z < b.height; ++z)
        for (int x = 0; x < b.width; ++x) {
            Pos p{x, z};
            Cell c = b.at(p);
            if (c == Cell::Trigger)
                for (Step s : sides) {
                    Cell n = b.at({x + s.dx, z + s.dz});
                    if (n == Cell::Hidden || n == Cell::Wall) {
                        // Lying across both, the fall and the reveal would race.
                        problems.push_back("reveal trigger at " + where(p) + " next to a hidden tile or wall");
                        // Leaves the loop over the sides only: one report for each trigger, and
                        // the scan goes on with the next cell.
                        break;
                    }
                }
            if (isSlide(c)) {
                // A block falling across a slide tile is pushed one or two cells on.
                bool edge = false;
                // Any open side counts, not just the one the slide points to, since a block can
                // lie across the tile in either direction.
                for (Step s : sides) edge = edge || kills({x + s.dx, z + s.dz});
                Step d = slideStep(c);
                Cell next = b.at({x + d.dx, z + d.dz});
                // The next slide starts while the block is still on its way:
                // turning there would drag it across the corner cells.
                if (isSlide(next) && next != c)
                    problems.push_back("slide tile at " + where(p) + " pushes onto a slide tile of another direction");
                // Runs only for a tile next to a fall. Example: '>' at (2, 3) with the hole at (4,
                // 3) is found at k = 2; with the hole at (5, 3) it is out of reach and nothing is
                // reported.
                for (int k = 1; edge && k <= 2; ++k)
                    if (Pos q{x + k * d.dx, z + k * d.dz}; q == b.hole)
                        problems.push_back("slide tile at " + where(p) +
                                           " next to a fall points at the hole (a falling block could reach it)");
            }
        }

    // One mark anywhere is enough, with or without a digit; whether the marks lead to the hole is
    // not checked here.
    bool anyHint = false;
    for (bool h : b.hints) anyHint = anyHint || h;
    if (!anyHint) problems.push_back("no hint marks");
    return problems;
}

}  // namespace tumble::board
