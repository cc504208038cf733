/*
 * Packs a puzzle board into a text code and unpacks it again. Encoding lays out a four-byte
 * header, two length-prefixed texts and the cells, then seal appends a CRC-32 and writes the whole
 * in base64url. decodeText goes the other way, checking each layer before it reads the next, and
 * rebuilds the text of a board file. decode hands that text to the ordinary parser for its kind,
 * so a decoded board meets the same rules as one read from a file. Both directions number cells by
 * their place in the two cell tables, so the order of those tables is part of the format.
 */
#include "puzzles/board_code.h"

#include <array>
#include <cstdint>
#include <vector>

#include "boards/board_text.h"

namespace tumble::code {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stored as byte 1 of a code, so changing a value changes what existing codes mean.
enum Kind : std::uint8_t { kBlock = 0, kPaint = 1 };
constexpr std::size_t kHeader = 4;    // version, kind, width, height
constexpr std::size_t kChecksum = 4;
constexpr std::size_t kMaxText = 255;  // a length byte

// The nibble of each block cell: its place here (all sixteen fit).
constexpr board::Cell kBlockCells[] = {
    board::Cell::Void,         board::Cell::Tile,         board::Cell::Start,     board::Cell::Hole,
    board::Cell::Fragile,      board::Cell::In,           board::Cell::Exit,      board::Cell::Shrink,
    board::Cell::Grow,         board::Cell::SlideLeft,    board::Cell::SlideRight, board::Cell::SlideForward,
    board::Cell::SlideBackward, board::Cell::Trigger,     board::Cell::Hidden,    board::Cell::Wall,
};
constexpr std::uint8_t kHintStar = 10;  // 0 none, 1..9 a digit, 10 '*'

// Paint nibbles: the six cells, then the starts of cubes 1..3 (on bare floor).
constexpr paint::Cell kPaintCells[] = {paint::Cell::Void,      paint::Cell::Paint, paint::Cell::Bare,
                                       paint::Cell::Wall,      paint::Cell::HolePaint, paint::Cell::Hole};
// Cube c, counted from 0, is stored as 6 + c: the second cube is 7 and is drawn as '2'.
// kPaintNibbles is the first value with no meaning.
constexpr std::uint8_t kCubeNibble = 6;
constexpr std::uint8_t kPaintNibbles = kCubeNibble + paint::kMaxCubes;

// The common reflected CRC-32, one bit at a time. 0u - (crc & 1u) is all ones when the low bit is
// set and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string toBase64url(const Bytes& in) {
    std::string out;
    std::size_t i = 0;
    // Three bytes make 24 bits, written as four symbols from the highest six bits down.
    for (; i + 3 <= in.size(); i += 3) {
        std::uint32_t v = (std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    // One byte left over gives two symbols and two give three, with no padding. A lone 0xFF
    // becomes "_w": 63 for the top six bits, then the last two bits followed by four zeros, 48.
    if (std::size_t rest = in.size() - i) {
        std::uint32_t v = std::uint32_t{in[i]} << 16;
        if (rest == 2) v |= std::uint32_t{in[i + 1]} << 8;
        for (std::size_t k = 0; k <= rest; ++k) out += kAlphabet[(v >> (18 - 6 * k)) & 63];
    }
    return out;
}

// The inverse of kAlphabet; the two must change together. -1 marks a character outside it.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// Strict: only the 64 symbols, no padding, and the unused low bits of the
// last symbol zero, so one board has exactly one code.
bool fromBase64url(const std::string& in, Bytes& out, std::string& error) {
    // The whole string is checked first, so the decoding loop can use sextet without testing for
    // -1.
    for (std::size_t i = 0; i < in.size(); ++i)
        if (sextet(in[i]) < 0) {
            error = "code: bad symbol " + board::quoted(in[i]) + " at " + std::to_string(i + 1) +
                    " (a code has only A-Z, a-z, 0-9, '-' and '_')";
            return false;
        }
    // A single symbol in the last group carries six bits, too few for a byte, so no encoding has
    // this length.
    if (in.size() % 4 == 1) {
        error = "code: cut short (a character too many or too few)";
        return false;
    }
    // acc holds the bits not yet written out, and bits says how many. For "_w", acc reaches 63 *
    // 64 + 48 = 4080 with 12 bits; 4080 >> 4 gives the byte 255 and four zero bits remain.
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        acc = (acc << 6) | static_cast<std::uint32_t>(sextet(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    // "_x" would give the same byte 255 as "_w" but leaves a 1 in the spare bits, so it is
    // refused.
    if (acc != 0) {
        error = "code: bad last character (not one a board's code ends with)";
        return false;
    }
    return true;
}

// Writes one length byte and then the text. A text that is too long is refused before anything is
// appended.
bool putText(Bytes& out, const std::string& s, const char* what, std::string& error) {
    if (s.size() > kMaxText) {
        error = std::string("the ") + what + " is longer than " + std::to_string(kMaxText) + " bytes";
        return false;
    }
    out.push_back(static_cast<std::uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return true;
}

// Moves the bytes away, so it has to be the last step of an encode.
void finish(Bytes& bytes, std::string& out) { out = seal(std::move(bytes)); }

// Reads the code's bytes in order, never past its end.
struct Reader {
    // Borrowed: the byte vector must outlive the reader.
    const Bytes& bytes;
    std::size_t at = 0;
    std::size_t end;  // before the checksum
    // Subtracting from end avoids the overflow that at + n could have; it relies on at never
    // passing end.
    bool take(std::size_t n) const { return end - at >= n; }
};

bool readText(Reader& r, const char* what, std::string& s, std::string& error) {
    // The first test allows the length byte to be read; the second counts that byte and the text
    // together, so a length of 5 needs 6 bytes.
    if (!r.take(1) || !r.take(1u + r.bytes[r.at])) {
        error = std::string("code: cut short in the ") + what;
        return false;
    }
    const std::size_t n = r.bytes[r.at++];
    s.assign(r.bytes.begin() + static_cast<std::ptrdiff_t>(r.at), r.bytes.begin() + static_cast<std::ptrdiff_t>(r.at + n));
    r.at += n;
    // The text becomes part of one line of the rebuilt file, and a line end inside it would split
    // that line. The cast keeps bytes from 0x80 up from comparing as negative, so UTF-8 text
    // passes.
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            error = std::string("code: the ") + what + " holds a control character";
            return false;
        }
    if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) {
        error = std::string("code: the ") + what + " begins or ends with a space";
        return false;
    }
    return true;
}

// Turns zero-based positions into counts from 1. The value is the whole byte for a block board and
// one nibble for a paint board.
std::string cellError(int x, int z, unsigned value) {
    return "code: invalid cell at column " + std::to_string(x + 1) + ", row from the bottom " +
           std::to_string(z + 1) + " (value " + std::to_string(value) + ")";
}

// Block rows top first, as the file draws them.
bool blockText(Reader& r, int w, int h, std::string& text, std::string& error) {
    const std::size_t cells = static_cast<std::size_t>(w * h);
    // One byte per cell, and the cells must fill the rest exactly up to the checksum.
    if (r.end - r.at != cells) {
        error = "code: " + std::string(r.end - r.at < cells ? "cut short in the cells" : "bytes past the cells");
        return false;
    }
    std::vector<char> grid(cells), hints(cells, '.');
    bool anyHint = false;
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(z * w + x);
            const std::uint8_t v = r.bytes[r.at + i];
            // The high nibble is the cell and the low one its hint: 0x13 is a Tile with digit 3,
            // 0x1A a Tile with a star. Only the hint needs a range check, since the cell table has
            // all sixteen entries.
            const std::uint8_t hint = v & 15;
            if (hint > kHintStar) {
                error = cellError(x, z, v);
                return false;
            }
            // The enumerators' values are the characters of the board text, so a cast is enough.
            grid[i] = static_cast<char>(kBlockCells[v >> 4]);
            if (hint) {
                hints[i] = hint == kHintStar ? '*' : static_cast<char>('0' + hint);
                anyHint = true;
            }
        }
    text += "board:\n";
    for (int z = h - 1; z >= 0; --z) text.append(grid.begin() + z * w, grid.begin() + (z + 1) * w) += '\n';
    // The hints section is written only if some cell has a hint.
    if (anyHint) {
        text += "hints:\n";
        for (int z = h - 1; z >= 0; --z) text.append(hints.begin() + z * w, hints.begin() + (z + 1) * w) += '\n';
    }
    return true;
}

bool paintText(Reader& r, int w, int h, std::string& text, std::string& error) {
    const std::size_t cells = static_cast<std::size_t>(w * h);
    // Two cells share a byte, rounded up: 5 cells take 3 bytes.
    const std::size_t bytes = (cells + 1) / 2;
    if (r.end - r.at != bytes) {
        error = "code: " + std::string(r.end - r.at < bytes ? "cut short in the cells" : "bytes past the cells");
        return false;
    }
    // With an odd number of cells the last low nibble is unused. The encoder writes zero there,
    // and requiring it keeps one code per board.
    if (cells % 2 && (r.bytes[r.at + bytes - 1] & 15)) {
        error = "code: bytes past the cells";
        return false;
    }
    std::vector<char> grid(cells);
    for (int z = 0; z < h; ++z)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(z * w + x);
            const std::uint8_t b = r.bytes[r.at + i / 2];
            // Even cells sit in the high nibble and odd ones in the low: cell 3 is the low nibble
            // of byte 1.
            const std::uint8_t v = i % 2 ? b & 15 : b >> 4;
            if (v >= kPaintNibbles) {
                error = cellError(x, z, v);
                return false;
            }
            grid[i] = v >= kCubeNibble ? static_cast<char>('1' + v - kCubeNibble) : static_cast<char>(kPaintCells[v]);
        }
    text += "paint:\n";
    for (int z = h - 1; z >= 0; --z) text.append(grid.begin() + z * w, grid.begin() + (z + 1) * w) += '\n';
    return true;
}

// The designer's note is not in the code; the readers want one.
constexpr const char* kTeaches = "# teaches: a shared board\n";

}  // namespace

// The checksum covers everything before it, header included, and goes in highest byte first, the
// order in which decodeText reads it back.
std::string seal(std::vector<std::uint8_t> bytes) {
    std::uint32_t crc = crc32(bytes.data(), bytes.size());
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<std::uint8_t>(crc >> s));
    return toBase64url(bytes);
}

// On failure error is set and out keeps its old value, because out is written only by the final
// step.
bool encode(const board::Board& b, std::string& out, std::string& error) {
    Bytes bytes{static_cast<std::uint8_t>(kVersion), kBlock, static_cast<std::uint8_t>(b.width),
                static_cast<std::uint8_t>(b.height)};
    if (!putText(bytes, b.name, "name", error) || !putText(bytes, b.caption, "caption", error)) return false;
    for (int z = 0; z < b.height; ++z)
        for (int x = 0; x < b.width; ++x) {
            std::uint8_t cell = 0;
            // Finds the cell's place in the table, the inverse of the lookup in blockText.
            for (std::uint8_t k = 0; k < 16; ++k)
                if (kBlockCells[k] == b.at({x, z})) cell = k;
            std::uint8_t hint = 0;
            // A hinted cell whose digit is 0 is a star; a cell without a hint stays 0.
            if (b.hintAt({x, z})) hint = b.hintDigitAt({x, z}) ? static_cast<std::uint8_t>(b.hintDigitAt({x, z})) : kHintStar;
            bytes.push_back(static_cast<std::uint8_t>(cell << 4 | hint));
        }
    finish(bytes, out);
    return true;
}

bool encode(const paint::Board& b, std::string& out, std::string& error) {
    Bytes bytes{static_cast<std::uint8_t>(kVersion), kPaint, static_cast<std::uint8_t>(b.width),
                static_cast<std::uint8_t>(b.height)};
    if (!putText(bytes, b.name, "name", error) || !putText(bytes, b.rule, "rule", error)) return false;
    std::vector<std::uint8_t> nibbles;
    for (int z = 0; z < b.height; ++z)
        for (int x = 0; x < b.width; ++x) {
            std::uint8_t v = 0;
            for (std::uint8_t k = 0; k < 6; ++k)
                if (kPaintCells[k] == b.at({x, z})) v = k;
            // Runs after the cell lookup so that a cube replaces the floor under it; the nibble
            // has no room for both.
            for (std::size_t c = 0; c < b.cubes.size(); ++c)
                if (b.cubes[c] == paint::Pos{x, z}) v = static_cast<std::uint8_t>(kCubeNibble + c);
            nibbles.push_back(v);
        }
    // Nibbles 1, 6, 2 become 0x16 and 0x20; the zero that fills an odd count is what paintText
    // insists on.
    for (std::size_t i = 0; i < nibbles.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(nibbles[i] << 4 | (i + 1 < nibbles.size() ? nibbles[i + 1] : 0)));
    finish(bytes, out);
    return true;
}

bool decodeText(const std::string& raw, std::string& text, std::string& error) {
    // What a paste brings along: spaces and line ends around the code.
    const std::size_t first = raw.find_first_not_of(" \t\r\n");
    // Only the ends are trimmed; a space or line end inside the code is refused later as a bad
    // symbol.
    const std::string code = first == std::string::npos ? std::string() : raw.substr(first, raw.find_last_not_of(" \t\r\n") + 1 - first);
    if (code.empty()) {
        error = "code: empty";
        return false;
    }
    // Tested before decoding, so the work done on pasted text is bounded.
    if (code.size() > kMaxCodeLength) {
        error = "code: too long (" + std::to_string(code.size()) + " characters; a board's code has at most " +
                std::to_string(kMaxCodeLength) + ")";
        return false;
    }
    Bytes bytes;
    if (!fromBase64url(code, bytes, error)) return false;
    // Guarantees that the four header bytes exist and that subtracting the checksum size below
    // cannot wrap.
    if (bytes.size() < kHeader + kChecksum) {
        error = "code: cut short (" + std::to_string(code.size()) + " characters)";
        return false;
    }
    // Comes before the checksum test so that a code of another format is reported as such.
    if (bytes[0] != kVersion) {
        error = "code: made by another version of the game (format " + std::to_string(bytes[0]) + "; this one reads " +
                std::to_string(kVersion) + ")";
        return false;
    }
    const std::size_t end = bytes.size() - kChecksum;
    std::uint32_t stored = 0;
    for (std::size_t i = end; i < bytes.size(); ++i) stored = stored << 8 | bytes[i];
    if (stored != crc32(bytes.data(), end)) {
        error = "code: bad checksum (mistyped, or cut short)";
        return false;
    }
    const std::uint8_t kind = bytes[1];
    if (kind != kBlock && kind != kPaint) {
        error = "code: unknown kind of board (" + std::to_string(kind) + ")";
        return false;
    }
    const int w = bytes[2], h = bytes[3];
    const int side = kind == kBlock ? board::kMaxBoardSide : paint::kMaxSide;
    // The sides come from single bytes, so they are limited here, before the cell readers size
    // their grids by w * h.
    if (w < 1 || h < 1 || w > side || h > side) {
        error = "code: a board of " + std::to_string(w) + " x " + std::to_string(h) + " cells (at most " +
                std::to_string(side) + " x " + std::to_string(side) + ")";
        return false;
    }
    Reader r{bytes, kHeader, end};
    std::string name, sentence;
    // The texts are read in the order in which encode wrote them, which leaves the reader at the
    // first cell.
    if (!readText(r, "name", name, error) || !readText(r, kind == kBlock ? "caption" : "rule", sentence, error))
        return false;
    // text is set before the cells are checked, so after a failure it can hold these lines alone.
    text = "# name: " + name + "\n" + kTeaches;
    if (!sentence.empty()) text += (kind == kBlock ? "# caption: " : "# rule: ") + sentence + "\n";
    return kind == kBlock ? blockText(r, w, h, text, error) : paintText(r, w, h, text, error);
}

bool decode(const std::string& code, AnyBoard& out, std::string& error) {
    std::string text;
    if (!decodeText(code, text, error)) return false;
    // The board's own reader has the last word (starts, holes, cubes, texts).
    std::string why;
    bool ok = false;
    if (paint::isPaintBoard(text)) {
        paint::Board b;
        ok = paint::parseBoard(text, "code", b, why);
        // out changes only when the parser accepts the board; until then it keeps its old value.
        if (ok) out = std::move(b);
    } else {
        board::Board b;
        ok = board::parseBoard(text, "code", b, why);
        if (ok) out = std::move(b);
    }
    if (!ok) error = why;
    return ok;
}

// Hints count too: two boards that differ in a single hint mark are not the same.
bool sameBoard(const board::Board& a, const board::Board& b) {
    return a.name == b.name && a.caption == b.caption && a.width == b.width && a.height == b.height &&
           a.cells == b.cells && a.hints == b.hints && a.hintDigits == b.hintDigits && a.start == b.start &&
           a.hole == b.hole && a.exit == b.exit;
}

// The order of the cubes matters, since a cube's index decides its number in the code.
bool sameBoard(const paint::Board& a, const paint::Board& b) {
    return a.name == b.name && a.rule == b.rule && a.width == b.width && a.height == b.height &&
           a.cells == b.cells && a.cubes == b.cubes;
}

}  // namespace tumble::code
