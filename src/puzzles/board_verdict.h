#pragma once
// What a board maker is told about a board as it stands: solvable in how
// many moves, no solution, the layout rule it breaks (in the checker's own
// words), or still being checked. The reading and the layout rules are
// quick and done at once; the solver runs in slices through advance(), so
// the same search serves a caller with a worker thread (one call without a
// limit) and one without (a slice a frame). The solver's run also gives the
// par and, for a rolling-block board, the hint marks a saved board carries.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace tumble::verdict {

enum class Kind {
    Checking,    // the solver is still on it
    Solvable,    // par is its shortest solution
    NoSolution,  // every way from the start was tried
    Broken,      // the board cannot be read or breaks a layout rule; `message` says which
    TooLarge,    // the search stopped at its memory budget, undecided
};

struct Answer {
    Kind kind = Kind::Checking;
    std::string message = "Checking...";
    int par = 0;              // when solvable
    std::string moves;        // the shortest solution's letters, when solvable
    std::string hints;        // rolling block, when solvable: the hints grid a saved board carries
    std::size_t states = 0;   // states the solver explored
};

// A paint search a live check may hold: enough for every shipped board many
// times over, little enough for a phone.
inline constexpr std::size_t kLivePaintBytes = std::size_t{32} << 20;

// The problem as a player reads it: without the board's label and the
// line and column of its text (the maker sees a grid, not a file).
std::string plainProblem(const std::string& error, const std::string& label);

class BoardVerdict {
public:
    // `game` is "block" or "paint"; `text` the board file's text.
    BoardVerdict(std::string_view game, const std::string& text);
    ~BoardVerdict();
    BoardVerdict(const BoardVerdict&) = delete;
    BoardVerdict& operator=(const BoardVerdict&) = delete;

    // Runs the solver for up to `budget` states; true once the answer is in.
    bool advance(std::size_t budget = ~std::size_t{0});
    bool finished() const { return answer_.kind != Kind::Checking; }
    const Answer& answer() const { return answer_; }

private:
    struct Run;
    std::unique_ptr<Run> run_;
    Answer answer_;
};

// The whole answer at once (tests, the command line).
Answer judge(std::string_view game, const std::string& text);

}  // namespace tumble::verdict
