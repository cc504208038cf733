#include "shell/board_play.h"

#include "boards/board_file.h"
#include "boards/paint_board.h"
#include "runtime/scene.h"

namespace tumble::play {

std::string boardScene(std::string_view game) {
    if (game == "block") return "block-board";
    if (game == "paint") return "paint-board";
    return {};
}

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
    if (auto problems = board::layoutProblems(b); !problems.empty()) {
        error = label + ": " + problems.front();
        return false;
    }
    return true;
}

bool playBoard(Scene& scene, BoardToPlay board) {
    std::string error;
    const std::string label = board.name.empty() ? "board" : "board '" + board.name + "'";
    if (!playable(board.game, board.text, label, error)) {
        scene.log("cannot play " + label + ": " + error);
        return false;
    }
    const std::string game = board.game;
    scene.session<BoardToPlay>() = std::move(board);
    scene.requestGame(game, boardScene(game));
    return true;
}

std::string boardBestKey(std::string_view resultKey) { return std::string(resultKey) + ".best"; }
std::string boardStarsKey(std::string_view resultKey) { return std::string(resultKey) + ".stars"; }
std::string shelfResultKey(std::string_view game, std::string_view name) {
    return "boards." + std::string(game) + "." + std::string(name);
}

}  // namespace tumble::play
