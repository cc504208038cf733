// The par of the levels: each game's levels/<game>/par.cache holds every
// board's par as its solver finds it, and a level takes its par from the
// cache only while its board still has the cached hash.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "app/app.h"
#include "puzzles/board_check.h"
#include "boards/board_file.h"
#include "boards/paint_board.h"
#include "platform/json_scene_loader.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "app/level_expander.h"
#include "shell/level_par.h"
#include "puzzles/paint_solver.h"
#include "puzzles/solver.h"
#include "support/temp_path.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

// Recomputes the cache line of every shipped board with the game's own solver and compares it with
// the stored one, then builds a one-level scene in a temporary folder to see when a level accepts
// a cached par. The first test depends on the repository's level data being current; the second
// borrows one board from it and writes its own cache beside the copy. Both hash the whole text of
// a board file, so a change of a single character makes its cache line stale.
const std::filesystem::path& kRoot = testsupport::kRepoRoot;

// Binary mode keeps line endings as they are on disk, since translated ones would give another
// hash. A file that cannot be opened reads as empty text, so a missing cache shows up as lines
// that differ, not as a read error.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a game's cache line holds after the name: the par and the hash, and
// for the rolling block its moves; nullopt when the solver finds no way.
using CacheLineOf = std::function<std::optional<std::string>(const std::filesystem::path& file, std::string& error)>;

TEST(ParCache, HoldsEveryBoardWithTheSolversPar) {
    const struct {
        const char* game;
        CacheLineOf line;
    } games[] = {
        {"block",
         [](const std::filesystem::path& file, std::string& error) -> std::optional<std::string> {
             board::Board b;
             // A board that cannot be read leaves its reason in error, while an unsolvable one
             // leaves error empty; the caller tells the two apart by that.
             if (!board::readBoardFile(file, file.filename().string(), b, error)) return std::nullopt;
             solver::Solution s = solver::solve(b);
             if (!s.found) return std::nullopt;
             std::string letters;
             for (solver::Move m : s.moves) letters += solver::moveLetter(m);
             // A solution of up, right, down gives "3 <hash> URD": the count must equal the number
             // of letters.
             return std::to_string(s.moves.size()) + " " + boardHash(fileText(file)) + " " + letters;
         }},
        {"paint",
         [](const std::filesystem::path& file, std::string& error) -> std::optional<std::string> {
             paint::Board b;
             if (!paint::readBoardFile(file, file.filename().string(), b, error)) return std::nullopt;
             paintsolver::Solution s = paintsolver::solve(b);
             if (!s.found) return std::nullopt;
             return std::to_string(s.moves.size()) + " " + boardHash(fileText(file));
         }},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(g.game);
        const auto folder = kRoot / "levels" / g.game;
        // Keyed by file name, so the order of lines in the cache does not matter, and of two lines
        // for one board the later counts.
        std::map<std::string, std::string> cached;
        std::istringstream lines(fileText(folder / kParCache));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line[0] != '#') cached[line.substr(0, line.find(' '))] = line;
        std::string expected;
        bool same = true;
        for (const auto& file : check::boardFiles(folder)) {
            std::string error;
            std::optional<std::string> rest = g.line(file, error);
            ASSERT_TRUE(rest) << file << ": " << (error.empty() ? "no solution" : error);
            const std::string name = file.filename().string();
            const std::string line = name + " " + *rest;
            expected += line + "\n";
            // A board without a line compares against an empty string and fails. Erasing each
            // board seen leaves only lines whose board no longer exists, which fail the check
            // below too.
            same = same && cached[name] == line;
            cached.erase(name);
        }
        EXPECT_TRUE(same && cached.empty()) << "levels/" << g.game << "/" << kParCache
                                            << " is out of date; below its comment it should read:\n"
                                            << expected;
    }
}

TEST(ParCache, ALevelTakesTheCachedParOnlyForTheBoardItWasSolvedFrom) {
    const std::string board = fileText(kRoot / "levels" / "block" / "01.txt");
    // The par a level gets when the cache is not used. It differs from the 3 in the cache lines
    // below, so the result shows which source was taken; another first board may need another
    // number here.
    const int solved = 7;
    const struct {
        const char* what;
        std::string cache;  // empty: no cache file
        int par;
        std::string error;
    } cases[] = {
        {"the board as cached", "# a comment\n01.txt 3 " + boardHash(board) + " URD\n", 3, ""},
        {"the board changed since", "01.txt 3 " + boardHash(board + "\n") + " URD\n", solved, ""},
        {"a board the cache lacks", "02.txt 3 " + boardHash(board) + " URD\n", solved, ""},
        {"no cache", "", solved, ""},
        {"a bad line", "01.txt ninety-nine\n", 0,
         "scenes/t.json: object '1': levels/b/par.cache:1: expected FILE PAR HASH"},
        {"moves that are not the par", "01.txt 4 " + boardHash(board) + " URD\n", 0,
         "scenes/t.json: object '1': levels/b/par.cache:1: expected FILE PAR HASH"},
        {"a line without its moves", "01.txt 3 " + boardHash(board) + "\n", solved, ""},
    };
    TypeRegistry registry;
    registerAllTypes(registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir data("tumble-par");
        std::filesystem::create_directories(data.path() / "levels" / "b");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the loader reads it.
        std::ofstream(data.path() / "levels" / "b" / "01.txt") << board;
        if (!c.cache.empty()) std::ofstream(data.path() / "levels" / "b" / kParCache) << c.cache;
        JsonSceneLoader loader(data.path(), registry);
        registerExpanders(loader);
        Scene scene;
        std::string error;
        scene.beginLoad();
        // The scene comes from a string; the path after it names the scene in error messages,
        // which is why the expected errors begin with it.
        bool ok = loader.buildText(
            scene, R"({"objects": [{"name": "1", "expand": {"kind": "level", "file": "levels/b/01.txt"}}]})",
            "scenes/t.json", error);
        if (c.error.empty()) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(scene.find("1")->getComponent<LevelPar>()->par, c.par);
        } else {
            EXPECT_FALSE(ok);
            // Compares only the beginning, so the message may go on after the expected part.
            EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        }
        scene.endLoad();
    }
}

}  // namespace
