/*
 * Serves the scenes that play the board held in BoardToPlay: its store keys and heading, the way
 * back, and keeping a copy. leave and keep work on whatever board that session state holds when
 * they are called. keep makes a shelf name from the board's name and tries numbered variants until
 * one is free or already holds the same text; keepAndSay shows the outcome.
 */
#include "boards/board_to_play.h"

#include "runtime/board_shelf.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"

namespace tumble::boardplay {

namespace {

// A name a shelf takes, made of what the player's name allows.
std::string shelfName(const std::string& name) {
    // A run of other characters, spaces included, becomes one space, and none goes in front: "?My
    // board!" gives "My board".
    std::string out;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '_';
        if (ok) out += c;
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out.empty() ? "Shared board" : out;
}

// `base` with " N" after it, cut so that the whole fits a name.
std::string numbered(const std::string& base, int n) {
    const std::string suffix = n > 1 ? " " + std::to_string(n) : "";
    // The suffix comes off the limit first: n = 12 leaves kMaxBoardName - 3 characters for the
    // base. A space left at the cut is dropped, so the number follows exactly one.
    std::string head = base.substr(0, kMaxBoardName - suffix.size());
    while (!head.empty() && head.back() == ' ') head.pop_back();
    return head + suffix;
}

}  // namespace

std::string bestKey(std::string_view resultKey) {
    // An empty prefix must stay empty, or all boards that keep no result would share the key
    // ".best".
    return resultKey.empty() ? std::string() : std::string(resultKey) + ".best";
}

std::string starsKey(std::string_view resultKey) {
    return resultKey.empty() ? std::string() : std::string(resultKey) + ".stars";
}

std::string shelfResultKey(std::string_view game, std::string_view name) {
    return "boards." + std::string(game) + "." + std::string(name);
}

std::string heading(std::string_view from) {
    // Short: the block HUD gives it the room of "Level - 33".
    if (from == "shelf") return "My board";
    if (from == "editor") return "Test play";
    if (from == "daily") return "Daily";
    return "Shared";
}

void leave(Scene& scene) {
    const BoardToPlay& board = scene.session<BoardToPlay>();
    if (board.from == "shelf") {
        scene.session<OpenShelfList>().open = true;
        scene.requestGame(board.game, board.game == "paint" ? "Menu" : "block");
    } else if (board.from == "editor") {
        scene.requestGame(board.game, board.game == "paint" ? kPaintEditor : kBlockEditor);
    } else {
        scene.requestGame("hub");
    }
}

bool keep(Scene& scene, std::string& keptAs, std::string& error) {
    BoardShelf* shelf = scene.services().shelf;
    if (!shelf) {
        error = "this run keeps no boards";
        return false;
    }
    const BoardToPlay& board = scene.session<BoardToPlay>();
    const std::string base = shelfName(board.name);
    const auto there = shelf->boards(board.game);
    // Ends because the list is finite and each n from 2 up gives a different name.
    for (int n = 1;; ++n) {
        const std::string name = numbered(base, n);
        bool taken = false;
        for (const ShelfBoard& b : there)
            if (b.name == name) {
                // The same text under this name counts as success without a second put, so
                // pressing Keep twice adds no copy.
                if (b.text == board.text) {
                    keptAs = name;
                    return true;
                }
                taken = true;
            }
        if (taken) continue;
        // Set before the put, so the caller may rely on it only when true is returned.
        keptAs = name;
        return shelf->put(board.game, {name, board.text}, error);
    }
}

void keepAndSay(Scene& scene, Text* said, GameObject* keepButton) {
    std::string kept, error;
    const bool ok = keep(scene, kept, error);
    if (said) {
        said->text = ok ? "Kept in My boards as \"" + kept + "\"" : "Not kept: " + error;
        said->gameObject().setActive(true);
    }
    if (!ok) scene.log("Keep: " + error);
    if (ok && keepButton) keepButton->setActive(false);
}

}  // namespace tumble::boardplay
