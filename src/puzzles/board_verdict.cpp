/*
 * Turns a board's text into an answer. The constructor parses it and, for a block board, tests the
 * layout rules: a failure settles the answer as Broken at once, otherwise a solver search waits in
 * run_. advance() feeds that search until it ends, copies its solution into answer_ and drops it.
 * answer_.kind doubles as the progress flag, since anything but Checking counts as finished.
 */
#include "puzzles/board_verdict.h"

#include <algorithm>
#include <variant>

#include "boards/board_file.h"
#include "boards/paint_board.h"
#include "puzzles/board_check.h"
#include "puzzles/paint_solver.h"
#include "puzzles/solver.h"

namespace tumble::verdict {

namespace {

const std::string kLabel = "board";

std::string movesWord(std::size_t n) { return n == 1 ? "move" : "moves"; }

}  // namespace

std::string plainProblem(const std::string& error, const std::string& label) {
    std::string s = error;
    if (s.compare(0, label.size(), label) == 0) s.erase(0, label.size());
    // ":LINE:COL: " or ": " after the label.
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ':' || (s[i] >= '0' && s[i] <= '9'))) ++i;
    // Cut only when a space ends the run of digits and colons: after the label, ":3:7: odd cell"
    // gives i = 5 and leaves "odd cell".
    if (i > 0 && i < s.size() && s[i] == ' ') s.erase(0, i + 1);
    return s;
}

// At most one search is set; both are null for a broken board and once the answer is in.
struct BoardVerdict::Run {
    std::variant<std::monostate, board::Board, paint::Board> board;
    std::unique_ptr<solver::Search> block;
    std::unique_ptr<paintsolver::Search> paint;
};

BoardVerdict::BoardVerdict(std::string_view game, const std::string& text) : run_(std::make_unique<Run>()) {
    auto broken = [&](const std::string& why) {
        answer_.kind = Kind::Broken;
        answer_.message = why;
    };
    std::string error;
    if (game == "paint") {
        paint::Board b;
        if (!paint::parseBoard(text, kLabel, b, error)) {
            broken(plainProblem(error, kLabel));
            return;
        }
        // Built before the move below, which leaves b's contents unspecified.
        run_->paint = std::make_unique<paintsolver::Search>(b, kLivePaintBytes);
        run_->board = std::move(b);
        return;
    }
    board::Board b;
    if (!board::parseBoard(text, kLabel, b, error)) {
        broken(plainProblem(error, kLabel));
        return;
    }
    // The maker draws no hint marks: a saved board gets them from the
    // solution, so the rule that asks for some does not apply here.
    board::Board marked = b;
    // Only the copy gets a mark, on the start cell (start x 2, z 1 on a width of 5 is index 7);
    // the search and the stored board use b as it was read.
    if (std::find(marked.hints.begin(), marked.hints.end(), true) == marked.hints.end())
        marked.hints[static_cast<std::size_t>(marked.start.z * marked.width + marked.start.x)] = true;
    std::vector<std::string> problems = board::layoutProblems(marked);
    if (!problems.empty()) {
        broken(problems.front());
        return;
    }
    run_->block = std::make_unique<solver::Search>(b);
    run_->board = std::move(b);
}

// Defined here because unique_ptr needs the complete Run to delete it, and the header only
// declares it.
BoardVerdict::~BoardVerdict() = default;

bool BoardVerdict::advance(std::size_t budget) {
    if (finished()) return true;
    if (run_->paint) {
        // On false the answer stays Checking and the search is kept, so the next call goes on from
        // there.
        if (!run_->paint->advance(budget)) return false;
        const paintsolver::Solution& s = run_->paint->solution();
        answer_.states = s.statesExplored;
        if (s.found) {
            answer_.kind = Kind::Solvable;
            answer_.par = static_cast<int>(s.moves.size());
            answer_.moves = paintsolver::movesText(s.moves);
        } else if (s.tooLarge) {
            // This search has a byte budget, so ending without a solution proves nothing when it
            // ran out; only the last branch means no way exists.
            answer_.kind = Kind::TooLarge;
            answer_.message = "Too open to check: the search gave up after " + std::to_string(s.statesExplored) +
                              " positions";
        } else {
            answer_.kind = Kind::NoSolution;
        }
    } else if (run_->block) {
        if (!run_->block->advance(budget)) return false;
        const solver::Solution& s = run_->block->solution();
        answer_.states = s.statesExplored;
        if (s.found) {
            answer_.kind = Kind::Solvable;
            answer_.par = static_cast<int>(s.moves.size());
            answer_.moves = solver::movesText(s.moves);
            // Needs the board and the solution, both held by run_, so this must come before run_
            // is replaced below.
            answer_.hints = check::hintGridFor(std::get<board::Board>(run_->board), s);
        } else {
            answer_.kind = Kind::NoSolution;
        }
    }
    if (answer_.kind == Kind::Solvable)
        answer_.message = "Solvable in " + std::to_string(answer_.par) + " " +
                          movesWord(static_cast<std::size_t>(answer_.par));
    else if (answer_.kind == Kind::NoSolution)
        answer_.message = "No solution";
    // The search's tables are not needed any more.
    run_ = std::make_unique<Run>();
    return true;
}

Answer judge(std::string_view game, const std::string& text) {
    BoardVerdict v(game, text);
    v.advance();
    return v.answer();
}

}  // namespace tumble::verdict
