#pragma once
// Share codes: a board as a short text a player can paste into a message,
// and back. The code holds only what the game plays - cells, markers (hint
// marks, cube starts), the name and the player's sentence - in a fixed byte
// layout, so the same board gives the same code on every machine:
//
//   version (1) | kind (0 block, 1 paint) | width | height
//   | name length, name | sentence length, sentence
//   | cells, row by row from z = 0 | CRC-32 of all before, big-endian
//
// written in base64url without padding. A block cell is one byte (cell in
// the high nibble, hint mark in the low); a paint cell is one nibble.

#include <cstddef>
#include <string>
#include <variant>
#include <vector>
#include <cstdint>

#include "boards/board_file.h"
#include "boards/paint_board.h"

namespace tumble::code {

inline constexpr unsigned kVersion = 1;
// The longest code read: above the largest block board's (100 x 100 cells
// with both texts at their longest), far below what would cost memory.
inline constexpr std::size_t kMaxCodeLength = 16384;

using AnyBoard = std::variant<board::Board, paint::Board>;

// The board's code; false with a message when it cannot have one (a text
// longer than 255 bytes).
bool encode(const board::Board& b, std::string& out, std::string& error);
bool encode(const paint::Board& b, std::string& out, std::string& error);

// The board file text a code stands for, as `tumble check` reads it; false
// with one line saying what is wrong ("code: ...") for a bad code. Every
// byte is checked before use, and the text is parsed by the board's own
// reader too, so a code that returns true gives a board the game can load.
bool decodeText(const std::string& code, std::string& text, std::string& error);
// The same, parsed into the board.
bool decode(const std::string& code, AnyBoard& out, std::string& error);

// Bytes as a code: the checksum appended, in base64url. What encode ends
// with; the reader's tests make codes with it that no board gives.
std::string seal(std::vector<std::uint8_t> bytes);

// Equal as the game sees them: every field but the label and the designer's note.
bool sameBoard(const board::Board& a, const board::Board& b);
bool sameBoard(const paint::Board& a, const paint::Board& b);

}  // namespace tumble::code
