/*
 * Vets what goes into a shelf of player-made boards and keeps such boards in memory. The game
 * check and the name check stand alone, and checkShelfPut chains them with a size limit on the
 * text. MemoryShelf runs these checks before it changes its map, so a refused call leaves the
 * shelf as it was. A message is written to `error` only on failure.
 */
#include "runtime/board_shelf.h"

#include <algorithm>

namespace tumble {

namespace {

// Spelled-out ASCII ranges keep the answer independent of the locale; each byte of a multi-byte
// UTF-8 letter fails.
bool nameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
           c == '_';
}

constexpr const char* kAllowed = "letters, digits, spaces, '-' and '_'";

}  // namespace

bool checkBoardName(std::string_view name, std::string& error) {
    if (name.empty()) {
        error = "a board needs a name (" + std::string(kAllowed) + ")";
        return false;
    }
    // Tested before the characters, so the message below never quotes a name longer than the
    // limit.
    if (name.size() > kMaxBoardName) {
        error = "board name is " + std::to_string(name.size()) + " characters long; at most " +
                std::to_string(kMaxBoardName) + " fit";
        return false;
    }
    for (char c : name)
        if (!nameCharacter(c)) {
            // Where char is signed, byte 0xC3 would read as -61; the cast makes the message say
            // "byte 195".
            const auto byte = static_cast<unsigned char>(c);
            const std::string shown = byte >= 0x20 && byte < 0x7f ? std::string("'") + c + "'"
                                                                   : "byte " + std::to_string(byte);
            error = "board name '" + std::string(name.substr(0, kMaxBoardName)) + "' holds " + shown +
                    "; a name takes only " + kAllowed;
            return false;
        }
    // front() and back() need a non-empty name, which the first test ensures.
    if (name.front() == ' ' || name.back() == ' ') {
        error = "board name '" + std::string(name) + "' starts or ends with a space";
        return false;
    }
    return true;
}

bool checkShelfGame(std::string_view game, std::string& error) {
    if (std::find(std::begin(kShelfGames), std::end(kShelfGames), game) != std::end(kShelfGames)) return true;
    // The game's name has no length limit of its own, so the message quotes at most 40 bytes.
    error = "no game '" + std::string(game.substr(0, 40)) + "' keeps boards (block or paint)";
    return false;
}

bool checkShelfPut(std::string_view game, const ShelfBoard& board, std::string& error) {
    if (!checkShelfGame(game, error) || !checkBoardName(board.name, error)) return false;
    if (board.text.size() > kMaxShelfText) {
        error = "board '" + board.name + "' is " + std::to_string(board.text.size()) + " bytes; at most " +
                std::to_string(kMaxShelfText) + " fit";
        return false;
    }
    return true;
}

std::vector<ShelfBoard> MemoryShelf::boards(std::string_view game) {
    std::vector<ShelfBoard> out;
    // An unknown game matches no key and gives an empty list, without an error.
    for (const auto& [key, text] : boards_)
        if (key.first == game) out.push_back({key.second, text});
    return out;  // the map keeps them by name
}

bool MemoryShelf::put(std::string_view game, const ShelfBoard& board, std::string& error) {
    if (!checkShelfPut(game, board, error)) return false;
    boards_[{std::string(game), board.name}] = board.text;
    return true;
}

bool MemoryShelf::remove(std::string_view game, std::string_view name, std::string& error) {
    if (!checkShelfGame(game, error) || !checkBoardName(name, error)) return false;
    if (boards_.erase({std::string(game), std::string(name)}) == 0) {
        error = "no " + std::string(game) + " board named '" + std::string(name) + "'";
        return false;
    }
    return true;
}

}  // namespace tumble
