/*
 * Parses the paint game's text boards into a Board. parseBoard works in passes: it collects the
 * rows after "paint:", measures them, fills the cells while noting cube starts and paint, then
 * checks the board as a whole. Later passes rely on the limits checked by earlier ones. The result
 * is built in a local Board and handed over only on success.
 */
#include "boards/paint_board.h"

#include <algorithm>
#include <sstream>

#include "boards/board_text.h"

namespace tumble::paint {

using board::BoardLines;
using board::quoted;
using board::trim;

const char* symbolName(char symbol) {
    switch (symbol) {
        case '.': case ' ': return "void";
        case 'o': return "floor with paint";
        case '_': return "bare floor";
        case 'X': return "wall";
        case 'H': return "hole cell with paint";
        case 'h': return "hole cell";
        case '1': case '2': case '3': return "cube start";
        // Null marks an unknown symbol, so callers must test the result before using it as text.
        default: return nullptr;
    }
}

int Board::paintCount() const {
    return static_cast<int>(std::count_if(cells.begin(), cells.end(),
                                          [](Cell c) { return c == Cell::Paint || c == Cell::HolePaint; }));
}

namespace {
// The board's "# rule:" comment: the one sentence a level shows when it is
// the first to need the rule. The shared header reader knows only the name
// and the line for designers, so the paint boards read their own.
std::string ruleLine(const std::string& text) {
    // Reads the whole text again, apart from BoardLines. With several rule lines the last one
    // wins, and without one the result is empty.
    std::istringstream in(text);
    std::string rule;
    for (std::string raw; std::getline(in, raw);) {
        const std::string t = trim(raw);
        if (!t.starts_with('#')) continue;
        const std::string body = trim(t.substr(1));
        if (body.starts_with("rule:")) rule = trim(body.substr(5));
    }
    return rule;
}
}  // namespace

bool isPaintBoard(const std::string& text) {
    BoardLines reader(text);
    int line = 0;
    for (std::string raw; reader.next(line, raw);) {
        std::string t = trim(raw);
        // The first line that is neither blank nor a comment decides. The grid is not checked, so
        // a board accepted here can still fail in parseBoard.
        if (!t.empty()) return t == "paint:";
    }
    return false;
}

bool parseBoard(const std::string& text, const std::string& label, Board& out, std::string& error) {
    Board b;
    b.label = label;
    struct Row {
        int line;
        std::string text;
    };
    std::vector<Row> rows;
    // The line number of "paint:"; 0 means not seen yet, which works because lines are numbered
    // from 1.
    int keyword = 0;
    auto fail = [&](int line, int column, const std::string& what) {
        error = board::placeError(label, line, column, what);
        return false;
    };

    BoardLines reader(text);
    std::string raw;
    for (int line = 0; reader.next(line, raw);) {
        std::string t = trim(raw);
        if (!keyword) {
            if (t.empty()) continue;
            if (t != "paint:")
                return fail(line, static_cast<int>(raw.find_first_not_of(" \t")) + 1,
                            "expected a '#' comment or \"paint:\", got '" + t + "'");
            keyword = line;
            continue;
        }
        if (t == "paint:") return fail(line, 1, "a second \"paint:\" section");
        // Blank lines are kept too: one inside the grid is a row of void, and dropping it would
        // shift the rows above it down.
        rows.push_back({line, raw});
        // Blank lines past the limit pass because the trailing ones are removed below. A row with
        // content there is refused, so at most kMaxSide rows remain after the trimming.
        if (rows.size() > static_cast<std::size_t>(kMaxSide) && !trim(raw).empty())
            return fail(line, 1, "the board has more than " + std::to_string(kMaxSide) + " rows");
    }
    if (!keyword) {
        error = label + ": no \"paint:\" section";
        return false;
    }
    // The header is read only after the loop, as its comments may stand anywhere in the file, even
    // below the grid.
    b.name = reader.name;
    b.teaches = reader.teaches;
    b.rule = ruleLine(text);
    while (!rows.empty() && trim(rows.back().text).empty()) rows.pop_back();
    if (rows.empty()) return fail(keyword, 1, "the board grid is empty");
    for (const Row& r : rows) {
        // Trailing spaces do not widen the board: "1oo  " counts as 3 columns. A tab does count,
        // and is then refused as a bad symbol when the cells are read.
        std::size_t end = r.text.find_last_not_of(' ');
        int w = end == std::string::npos ? 0 : static_cast<int>(end) + 1;
        if (w > kMaxSide)
            return fail(r.line, kMaxSide + 1, "the board is wider than " + std::to_string(kMaxSide) + " columns");
        b.width = std::max(b.width, w);
    }
    if (b.width == 0) return fail(keyword, 1, "the board grid is empty");
    b.height = static_cast<int>(rows.size());
    b.cells.assign(static_cast<std::size_t>(b.width * b.height), Cell::Void);

    std::vector<int> startLine(kMaxCubes, 0);
    std::vector<Pos> startAt(kMaxCubes);
    int paint = 0;
    for (int row = 0; row < b.height; ++row) {
        const Row& r = rows[static_cast<std::size_t>(row)];
        // The top row of the text has the highest z: with 3 rows, the first gets z = 2 and the
        // last z = 0.
        const int z = b.height - 1 - row;
        // Spaces are void: a row padded past the width is read up to it only.
        const std::size_t columns = std::min(r.text.size(), static_cast<std::size_t>(b.width));
        for (std::size_t col = 0; col < columns; ++col) {
            const char s = r.text[col];
            const int column = static_cast<int>(col) + 1;
            Cell c = Cell::Void;
            if (s >= '1' && s <= '0' + kMaxCubes) {
                // '1' gives index 0 and '2' gives index 1.
                const int k = s - '1';
                if (startLine[static_cast<std::size_t>(k)])
                    return fail(r.line, column, std::string("a second start of cube ") + s);
                startLine[static_cast<std::size_t>(k)] = r.line;
                startAt[static_cast<std::size_t>(k)] = {static_cast<int>(col), z};
                // A start cell is floor without paint, so it adds nothing to the paint count.
                c = Cell::Bare;
            } else if (s == ' ' || s == '.' || s == 'o' || s == '_' || s == 'X' || s == 'H' || s == 'h') {
                // The cast needs each Cell value to be its symbol's character. The space is mapped
                // by hand, as a second way to write void.
                c = s == ' ' ? Cell::Void : static_cast<Cell>(s);
            } else {
                return fail(r.line, column, "bad board symbol " + quoted(s));
            }
            if (c == Cell::Paint || c == Cell::HolePaint) {
                // Counts before comparing, so exactly kMaxPaint cells pass and the next one is
                // reported at its own place.
                if (++paint > kMaxPaint)
                    return fail(r.line, column, "more than " + std::to_string(kMaxPaint) + " paint cells");
            }
            b.cells[static_cast<std::size_t>(z * b.width) + col] = c;
        }
    }
    for (int k = 0; k < kMaxCubes; ++k) {
        if (startLine[static_cast<std::size_t>(k)]) {
            // Refuses gaps, so cubes[k] is always cube k + 1. Starts '1' and '3' alone fail at k =
            // 2 with "cube 3 without cube 2".
            if (k > 0 && !startLine[static_cast<std::size_t>(k - 1)]) {
                error = label + ": cube " + std::to_string(k + 1) + " without cube " + std::to_string(k) +
                        " (cubes are numbered 1, 2, 3 in order)";
                return false;
            }
            b.cubes.push_back(startAt[static_cast<std::size_t>(k)]);
        }
    }
    if (b.cubes.empty()) {
        error = label + ": no cube start (put a '1' on the board)";
        return false;
    }
    if (paint == 0) {
        error = label + ": no paint cell ('o' or 'H'): the level would be won at once";
        return false;
    }
    // The only write to out: after a failure the caller's board is unchanged.
    out = std::move(b);
    return true;
}

bool readBoardFile(const std::filesystem::path& file, const std::string& label, Board& out, std::string& error) {
    std::string text;
    // Parsing runs only if the file was read; either step leaves its own message in error.
    return board::readText(file, label, text, error) && parseBoard(text, label, out, error);
}

}  // namespace tumble::paint
