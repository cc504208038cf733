#pragma once
// The browser's board shelf on a text-only storage (localStorage): a board
// under `tumble-boards/<game>/<name>`, its text as it is, apart from the
// progress store's `tumble/` keys. A storage that is missing or refuses
// keeps the run's boards in memory, as the progress store does; put() then
// says that the board lasts only this run.

#include <memory>

#include "platform/text_value_store.h"
#include "runtime/board_shelf.h"

namespace tumble {

class TextShelf : public BoardShelf {
public:
    static constexpr std::string_view kPrefix = "tumble-boards/";

    explicit TextShelf(std::unique_ptr<TextStorage> storage) : storage_(std::move(storage)) {}

    std::vector<ShelfBoard> boards(std::string_view game) override;
    bool put(std::string_view game, const ShelfBoard& board, std::string& error) override;
    bool remove(std::string_view game, std::string_view name, std::string& error) override;

    bool inMemory() const { return !storage_; }

private:
    std::unique_ptr<TextStorage> storage_;  // null once it failed
    MemoryShelf memory_;                    // what this run read and wrote; the whole truth once in memory
};

}  // namespace tumble
