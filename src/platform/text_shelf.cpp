/*
 * Keeps each board as one storage entry and mirrors what it sees in memory, so a storage that
 * fails can be given up without losing the run's boards. Listing rebuilds the mirror from the
 * storage, put() writes the mirror first, and remove() takes a board out of it only after the
 * storage agreed. A failed listing or put drops the storage, and later calls work on the mirror.
 */
#include "platform/text_shelf.h"

#include <algorithm>

namespace tumble {

namespace {

std::string keyOf(std::string_view game, std::string_view name) {
    return std::string(TextShelf::kPrefix) + std::string(game) + "/" + std::string(name);
}

}  // namespace

std::vector<ShelfBoard> TextShelf::boards(std::string_view game) {
    std::string error;
    if (!checkShelfGame(game, error)) return {};
    if (!storage_) return memory_.boards(game);
    auto keys = storage_->keys();
    std::vector<ShelfBoard> out;
    // The empty name leaves the bare prefix; its closing slash keeps the boards of a game "x2" out
    // of the list for "x".
    const std::string prefix = keyOf(game, "");
    for (std::size_t i = 0; keys && i < keys->size(); ++i) {
        const std::string& key = (*keys)[i];
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        std::string name = key.substr(prefix.size());
        if (!checkBoardName(name, error)) continue;  // not one of ours
        auto text = storage_->get(key);
        // A failed read clears the key list, which both ends the loop and marks the listing as
        // failed; a key that has vanished is just skipped.
        if (!text) keys.reset();
        else if (*text) out.push_back({std::move(name), std::move(**text)});
    }
    if (!keys) {
        // The storage refuses: the run goes on with what it knew.
        storage_.reset();
        return memory_.boards(game);
    }
    std::sort(out.begin(), out.end(), [](const ShelfBoard& a, const ShelfBoard& b) { return a.name < b.name; });
    // The mirror is replaced only after the whole listing succeeded, so a failure halfway leaves
    // it intact.
    for (const ShelfBoard& gone : memory_.boards(game)) memory_.remove(game, gone.name, error);
    for (const ShelfBoard& b : out) memory_.put(game, b, error);
    return out;
}

bool TextShelf::put(std::string_view game, const ShelfBoard& board, std::string& error) {
    if (!checkShelfPut(game, board, error)) return false;
    memory_.put(game, board, error);
    if (storage_ && storage_->set(keyOf(game, board.name), board.text)) return true;
    // The reason is copied out before the reset, which destroys the storage that gives it.
    const std::string why = storage_ ? storage_->lastError() : "no storage";
    storage_.reset();
    error = "the browser did not store the board (" + why + "); it is kept until the page closes";
    return false;
}

bool TextShelf::remove(std::string_view game, std::string_view name, std::string& error) {
    if (!checkShelfGame(game, error) || !checkBoardName(name, error)) return false;
    if (!storage_) return memory_.remove(game, name, error);
    auto text = storage_->get(keyOf(game, name));
    // Only an empty inner value means there is no such board. A failed read falls through to the
    // error at the end, and the storage is kept.
    if (text && !*text) {
        error = "no " + std::string(game) + " board named '" + std::string(name) + "'";
        return false;
    }
    if (text && storage_->remove(keyOf(game, name))) {
        std::string ignored;
        memory_.remove(game, name, ignored);
        return true;
    }
    error = "the browser did not remove the board (" + storage_->lastError() + ")";
    return false;
}

}  // namespace tumble
