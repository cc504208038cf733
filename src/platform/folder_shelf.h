#pragma once
// The desktop's board shelf: a folder (`boards/` beside the progress file)
// with one folder a game and one board file a board, `<game>/<name>.txt`,
// so a kept board is a file `tumble check` and `tumble share` take as they
// are. A file whose name is no board name, and anything but a regular file,
// is left alone and not listed; a board file that cannot be read is listed
// with no text (so the list shows it as a bad board).

#include <filesystem>

#include "runtime/board_shelf.h"

namespace tumble {

class FolderShelf : public BoardShelf {
public:
    explicit FolderShelf(std::filesystem::path folder) : folder_(std::move(folder)) {}

    std::vector<ShelfBoard> boards(std::string_view game) override;
    // Written to a file beside it first and renamed over the old one, so a
    // killed game leaves the old board or the new, never half of one.
    bool put(std::string_view game, const ShelfBoard& board, std::string& error) override;
    bool remove(std::string_view game, std::string_view name, std::string& error) override;

    const std::filesystem::path& folder() const { return folder_; }

private:
    std::filesystem::path folder_;
};

// The shelf folder that belongs with a progress file: `boards/` beside it.
std::filesystem::path shelfFolderFor(const std::filesystem::path& storeFile);

}  // namespace tumble
