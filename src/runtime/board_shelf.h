#pragma once
// The player's own boards: one board file's text per (game, name), the game
// "block" or "paint". The app owns the backend (in memory for headless runs
// without --store and for tests, a folder beside the progress file on the
// desktop, the browser's storage in the page) and hands the scene a plain
// pointer, `services().shelf`, which may be null: then no board is kept.
//
// Names come from players, so every backend checks them (checkBoardName)
// before they name anything; what the shelf hands back is text as it was
// stored, to be parsed and checked like any board file before it is played.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/file_text.h"

namespace tumble {

struct ShelfBoard {
    std::string name;
    std::string text;
};

class BoardShelf {
public:
    virtual ~BoardShelf() = default;
    // The game's boards, sorted by name; none for an unknown game or an unreadable shelf.
    virtual std::vector<ShelfBoard> boards(std::string_view game) = 0;
    // Adds or replaces the board of that name; false with a message.
    virtual bool put(std::string_view game, const ShelfBoard& board, std::string& error) = 0;
    // False with a message when there is no such board or it cannot go.
    virtual bool remove(std::string_view game, std::string_view name, std::string& error) = 0;
};

// The games a shelf keeps boards of.
inline constexpr std::string_view kShelfGames[] = {"block", "paint"};
// Longest board name, in bytes.
inline constexpr std::size_t kMaxBoardName = 40;
// Largest board text a shelf takes: a board file's own limit.
inline constexpr std::size_t kMaxShelfText = kBoardFileLimit;

// A board name a shelf may take: 1 to 40 letters (ASCII), digits, spaces,
// '-' and '_', not starting or ending with a space. False with a message
// that says what is wrong and what is allowed.
bool checkBoardName(std::string_view name, std::string& error);
// "block" or "paint"; false with a message otherwise.
bool checkShelfGame(std::string_view game, std::string& error);
// Both of the above and the text's size: what every put() checks first.
bool checkShelfPut(std::string_view game, const ShelfBoard& board, std::string& error);

// The shelf in memory: for tests and runs that keep nothing.
class MemoryShelf : public BoardShelf {
public:
    std::vector<ShelfBoard> boards(std::string_view game) override;
    bool put(std::string_view game, const ShelfBoard& board, std::string& error) override;
    bool remove(std::string_view game, std::string_view name, std::string& error) override;

private:
    std::map<std::pair<std::string, std::string>, std::string> boards_;
};

}  // namespace tumble
