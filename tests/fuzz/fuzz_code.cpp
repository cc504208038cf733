// Fuzz target: a share code. The reader checks every byte before use; a code
// it takes must give a board that the game's reader accepts, whose own code
// is the same text (one board, one code), and that the solver can search.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "puzzles/board_code.h"
#include "puzzles/solver.h"

using namespace tumble;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Past the reader's bound it refuses at once; a little beyond covers that.
    if (size > code::kMaxCodeLength + 16) return -1;
    const std::string input(reinterpret_cast<const char*>(data), size);
    code::AnyBoard board;
    std::string error;
    if (!code::decode(input, board, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    std::string again;
    const bool encoded = std::visit([&](const auto& b) { return code::encode(b, again, error); }, board);
    const std::size_t first = input.find_first_not_of(" \t\r\n");
    const std::string trimmed = input.substr(first, input.find_last_not_of(" \t\r\n") + 1 - first);
    if (!encoded || again != trimmed) std::abort();
    if (const auto* b = std::get_if<board::Board>(&board)) {
        board::layoutProblems(*b);
        solver::solve(*b);
    }
    return 0;
}
