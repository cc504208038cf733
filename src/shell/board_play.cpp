/*
 * Takes a board from outside the shipped levels, as text or share code, and gets it played.
 * playBoard() checks the text, stores the board in the session and requests the scene for its
 * game; the block scene's component then reads that session entry in start() to set its heading
 * and buttons, and enters the board. The session is the only link between the two halves, so it
 * has to be filled before the scene starts.
 */
#include "shell/board_play.h"

#include "boards/board_file.h"
#include "boards/paint_board.h"
#include "puzzles/board_code.h"
#include "rolling/block_events.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "shell/shelf_list.h"

namespace tumble::play {

std::string boardScene(std::string_view game) {
    if (game == "block") return "block-board";
    if (game == "paint") return "paint-board";
    return {};
}

// The kind of text is settled before any parsing, so a board of the wrong game gets a message
// saying so instead of a parse error. The parsed board is dropped afterwards: callers get only the
// verdict and the error.
bool playable(std::string_view game, const std::string& text, const std::string& label, std::string& error) {
    const bool paintText = paint::isPaintBoard(text);
    if (game == "paint") {
        if (!paintText) {
            error = label + ": not a paint board (its grid starts with a line \"paint:\")";
            return false;
        }
        paint::Board b;
        return paint::parseBoard(text, label, b, error);
    }
    if (game != "block") {
        error = label + ": no game '" + std::string(game) + "' plays boards (block or paint)";
        return false;
    }
    if (paintText) {
        error = label + ": a paint board, not a rolling-block one";
        return false;
    }
    board::Board b;
    if (!board::parseBoard(text, label, b, error)) return false;
    // The layout rules need a parsed board, so they come second, and only the first problem found
    // is reported.
    if (auto problems = board::layoutProblems(b); !problems.empty()) {
        error = label + ": " + problems.front();
        return false;
    }
    return true;
}

bool boardFromCode(const std::string& code, BoardToPlay& out, std::string& error) {
    std::string text;
    code::AnyBoard board;
    // Both decodings finish before `out` is touched, so a bad code leaves the caller's board as it
    // was.
    if (!code::decodeText(code, text, error) || !code::decode(code, board, error)) return false;
    // Clears whatever an earlier board left in `out`; fields not set below keep their defaults.
    out = {};
    out.game = std::holds_alternative<paint::Board>(board) ? "paint" : "block";
    out.name = std::visit([](const auto& b) { return b.name; }, board);
    out.text = std::move(text);
    out.from = "link";
    return true;
}

bool playBoard(Scene& scene, BoardToPlay board) {
    std::string error;
    const std::string label = board.name.empty() ? "board" : "board '" + board.name + "'";
    if (!playable(board.game, board.text, label, error)) {
        scene.log("cannot play " + label + ": " + error);
        return false;
    }
    // Copied first, since the move on the next line empties `board` while the game's name is still
    // needed for the request.
    const std::string game = board.game;
    scene.session<BoardToPlay>() = std::move(board);
    scene.requestGame(game, boardScene(game));
    return true;
}

}  // namespace tumble::play

namespace tumble {

const TypeInfo& BlockBoardPlay::typeInfo() {
    // enter() uses canvas and board without a null check, which is why they are required; the
    // other widgets may be absent and are tested before use.
    static const TypeInfo info = TypeInfo::describe<BlockBoardPlay>("BlockBoardPlay")
                                     .field("canvas", &BlockBoardPlay::canvas)
                                     .required()
                                     .field("board", &BlockBoardPlay::board)
                                     .required()
                                     .field("hud", &BlockBoardPlay::hud)
                                     .panel()
                                     .field("completePanel", &BlockBoardPlay::completePanel)
                                     .panel()
                                     .field("headingTxt", &BlockBoardPlay::headingTxt)
                                     .field("keepButton", &BlockBoardPlay::keepButton)
                                     .needs<Button>()
                                     .field("keptTxt", &BlockBoardPlay::keptTxt)
                                     .op("Retry", &BlockBoardPlay::Retry)
                                     .op("Back", &BlockBoardPlay::Back)
                                     .op("Keep", &BlockBoardPlay::Keep);
    return info;
}

void BlockBoardPlay::start() {
    const BoardToPlay& chosen = scene().session<BoardToPlay>();
    if (headingTxt) headingTxt->text = boardplay::heading(chosen.from);
    // Only a board that came by link offers Keep; for any other source the button is hidden.
    if (keepButton) keepButton->setActive(chosen.from == "link");
    if (keptTxt) keptTxt->gameObject().setActive(false);
    enter();
}

void BlockBoardPlay::update() {
    if (input().keyDown(Key::Escape)) Back();
}

// Shared by start() and Retry(), so a first entry and a replay go through the same steps in the
// same order.
void BlockBoardPlay::enter() {
    // The screen flow's Restart stands the block on the start marker of the
    // active level; then the board counts as entered, as a level button's press would.
    if (completePanel) completePanel->setActive(false);
    if (hud) hud->setActive(true);
    board->setActive(true);
    canvas->callOperation("Restart");
    // Posted after Restart has placed the block. The LevelEntry cause matters: BlockWords ignores
    // a plain restart, and takes up the board's title and caption on this one.
    scene().events().post(BlockPlaced{PlaceCause::LevelEntry, board, 0});
}

void BlockBoardPlay::Retry() { enter(); }

void BlockBoardPlay::Back() { boardplay::leave(scene()); }

void BlockBoardPlay::Keep() {
    boardplay::keepAndSay(scene(), keptTxt, keepButton);
}

void registerBoardPlayTypes(TypeRegistry& registry) {
    registry.add(BlockBoardPlay::typeInfo());
    registry.add(ShelfList::typeInfo());
}

}  // namespace tumble
