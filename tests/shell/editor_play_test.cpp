// A board made in the board maker, through the real game headless on a real
// folder: drawn with taps, named from the keyboard, saved, played at once and
// back to the maker with its history; then, in a fresh session, played from
// My boards to its win.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/app.h"
#include "boards/replay.h"
#include "platform/folder_shelf.h"
#include "puzzles/board_check.h"
#include "support/scripted_run.h"
#include "support/temp_path.h"

using namespace tumble;
using testsupport::Played;
using testsupport::shown;
using testsupport::text;
using nlohmann::json;

namespace {

Played runIn(const testsupport::TempDir& dir, const std::string& game, const std::string& scene,
             const testsupport::ScriptLines& script) {
    AppOptions options;
    options.game = game;
    options.scene = scene;
    options.store = (dir.path() / "progress.sqlite").string();
    options.frames = script.frame + 5;
    return testsupport::runOptions(options, script.text(), testsupport::kRepoRoot);
}

// A tap on cell (x, z) of a fresh block board (8 x 5), on the headless
// screen: the canvas is the screen's size, and the grid's rect sits 100
// units above its centre.
void tap(replay::Script& s, int x, int z) {
    const float side = std::min({90.0f, 1000.0f / 8, 440.0f / 5});
    const int px = static_cast<int>(540 + (static_cast<float>(x) - 3.5f) * side);
    const int py = static_cast<int>(1060 + (static_cast<float>(z) - 2) * side);
    s.now("pointer-down " + std::to_string(px) + " " + std::to_string(py));
    s.at(s.frame + 1, "pointer-up " + std::to_string(px) + " " + std::to_string(py));
    s.wait(3);
}

std::vector<std::string> keysStartingWith(const json& dump, const std::string& prefix) {
    std::vector<std::string> out;
    for (auto& [k, v] : dump.at("store").items())
        if (k.rfind(prefix, 0) == 0) out.push_back(k);
    return out;
}

}  // namespace

TEST(EditorPlay, AMadeBoardIsSavedPlayedAtOnceAndAgainFromMyBoardsInAFreshSession) {
    testsupport::TempDir dir("tumble-editor-play");
    // The board the taps below make: the fresh board's tiles and start, and a hole.
    board::Board b;
    std::string error;
    ASSERT_TRUE(board::parseBoard("# name: t\n# teaches: t\nboard:\noooooooo\noooooooo\noSooooHo\noooooooo\noooooooo\n",
                                  "t", b, error)) << error;
    const solver::Solution sol = solver::solve(b);
    ASSERT_TRUE(sol.found);
    const int par = static_cast<int>(sol.moves.size());

    replay::Script s;
    s.click("Canvas/Palette/H");
    tap(s, 6, 2);
    s.click("Canvas/Name");
    s.now("text Long way");
    s.wait(2);
    s.now("key-down Enter");
    s.at(s.frame + 1, "key-up Enter");
    s.wait(10);
    s.click("Canvas/Save");
    s.dump();  // 0: saved
    s.click("Canvas/Play", 10);
    s.play(b, sol.moves);
    s.wait(60);
    s.dump();  // 1: the test play won
    s.click("Canvas/BoardComplete/Back", 10);
    s.dump();  // 2: back in the maker
    Played made = runIn(dir, "block", "block-editor", s);
    ASSERT_EQ(made.code, 0) << made.err;
    ASSERT_EQ(made.dumps.size(), 3u);

    const json& saved = made.dumps[0];
    EXPECT_EQ(text(saved, "Canvas/Verdict"), "Solvable in " + std::to_string(par) + " moves");
    EXPECT_EQ(text(saved, "Canvas/Message"), "Saved \"Long way\" in My boards");
    // The saved board is a board file the checker takes, hints and all.
    const auto file = shelfFolderFor(dir.path() / "progress.sqlite") / "block" / "Long way.txt";
    const check::BoardReport report = check::checkBoard(file, "saved");
    EXPECT_TRUE(report.ok) << (report.problems.empty() ? "" : report.problems.front());
    EXPECT_EQ(report.length, static_cast<std::size_t>(par));

    const json& won = made.dumps[1];
    EXPECT_EQ(made.count("scene", "block-board"), 1);
    ASSERT_TRUE(shown(won, "Canvas/BoardComplete"));
    // A test play keeps no best and opens no level.
    EXPECT_TRUE(keysStartingWith(won, "boards.").empty());
    EXPECT_TRUE(keysStartingWith(won, "1").empty());

    const json& back = made.dumps[2];
    EXPECT_EQ(made.count("scene", "block-editor"), 2);
    EXPECT_EQ(text(back, "Canvas/Grid/6-2/Label"), "H");
    EXPECT_EQ(text(back, "Canvas/Name/Label"), "Long way");
    EXPECT_TRUE(testsupport::component(testsupport::object(back, "Canvas/Undo"), "Button").at("interactable").get<bool>())
        << "the history is kept across the test play";

    // A fresh session on the same folder finds it in My boards and plays it to its win.
    replay::Script again;
    again.click("Canvas/Menu/Play");
    again.click("Canvas/LevelSelection/MyBoards");
    again.click("Canvas/MyBoards/Row1/Play", 10);
    again.play(b, sol.moves);
    again.wait(60);
    again.dump();
    Played later = runIn(dir, "block", "", again);
    ASSERT_EQ(later.code, 0) << later.err;
    ASSERT_EQ(later.dumps.size(), 1u);
    ASSERT_TRUE(shown(later.dumps[0], "Canvas/BoardComplete"));
    EXPECT_EQ(later.dumps[0].at("store").at("boards.block.Long way.best"), par);
    EXPECT_EQ(later.dumps[0].at("store").at("boards.block.Long way.stars"), 3);
}
