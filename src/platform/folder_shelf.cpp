/*
 * Keeps boards as text files, one folder a game, and checks the game and board names before they
 * become parts of a path. Listing skips what does not fit and sorts the rest by name; writing goes
 * through a temporary file in the same folder. Nothing is cached, so each call works on the folder
 * as it is then. Filesystem errors come back as error codes and, from put() and remove(), as a
 * message.
 */
#include "platform/folder_shelf.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "runtime/file_text.h"

namespace tumble {

namespace {

constexpr std::string_view kExtension = ".txt";

}  // namespace

std::filesystem::path shelfFolderFor(const std::filesystem::path& storeFile) {
    return storeFile.parent_path() / "boards";
}

std::vector<ShelfBoard> FolderShelf::boards(std::string_view game) {
    std::vector<ShelfBoard> out;
    std::string error;
    if (!checkShelfGame(game, error)) return out;
    std::error_code ec;
    const std::filesystem::path dir = folder_ / std::string(game);
    // A missing folder sets `ec` at once and gives an empty list; an error midway ends the loop
    // with the boards found so far.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path file = it->path();
        const std::string stem = file.stem().string();
        std::error_code kind;
        // A leftover from put() ends in ".part", so the extension test drops it.
        if (file.extension() != kExtension || !checkBoardName(stem, error) || !it->is_regular_file(kind)) continue;
        ShelfBoard board{stem, {}};
        // A file that cannot be read stays listed with no text: the list shows it as a bad board.
        std::string why;
        if (!readFileText(file, kMaxShelfText, board.text, why)) board.text.clear();
        out.push_back(std::move(board));
    }
    // Directory order is unspecified; sorting makes the list repeatable.
    std::sort(out.begin(), out.end(), [](const ShelfBoard& a, const ShelfBoard& b) { return a.name < b.name; });
    return out;
}

bool FolderShelf::put(std::string_view game, const ShelfBoard& board, std::string& error) {
    if (!checkShelfPut(game, board, error)) return false;
    const std::filesystem::path dir = folder_ / std::string(game);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        error = "cannot make the board folder " + dir.string() + ": " + ec.message();
        return false;
    }
    const std::filesystem::path file = dir / (board.name + std::string(kExtension));
    // In the same folder, so that the rename stays within one filesystem.
    const std::filesystem::path part = dir / ("." + board.name + ".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(board.text.data(), static_cast<std::streamsize>(board.text.size()));
        // Closing flushes the buffer, so a full disk may show only here; the stream is tested
        // afterwards for that reason.
        out.close();
        if (!out) {
            std::filesystem::remove(part, ec);
            error = "cannot write the board file " + file.string();
            return false;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        error = "cannot write the board file " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool FolderShelf::remove(std::string_view game, std::string_view name, std::string& error) {
    if (!checkShelfGame(game, error) || !checkBoardName(name, error)) return false;
    const std::filesystem::path file = folder_ / std::string(game) / (std::string(name) + std::string(kExtension));
    std::error_code ec;
    // False with no error code means that there was no such file, which gets its own message.
    if (!std::filesystem::remove(file, ec)) {
        error = ec ? "cannot remove the board file " + file.string() + ": " + ec.message()
                   : "no " + std::string(game) + " board named '" + std::string(name) + "'";
        return false;
    }
    return true;
}

}  // namespace tumble
