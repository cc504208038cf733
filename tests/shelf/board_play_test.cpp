// Playing a board that is not a shipped level, through the real game
// headless: the board scenes of both games play the session's board with
// moves, par and stars, keep its best under its resultKey, write no unlock
// flag and leave the paint counter as it was; `--board CODE` opens a share
// code's board in its game, and a bad code stops the run with one line.

#include <gtest/gtest.h>

#include <sstream>

#include "app/app.h"
#include "boards/replay.h"
#include "paint/paint_replay.h"
#include "puzzles/board_code.h"
#include "shell/board_play.h"
#include "support/scripted_run.h"

using namespace tumble;
using testsupport::Played;
using nlohmann::json;

namespace {

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Played runBoard(const testsupport::ScriptLines& script, const testsupport::StoreFile& store, AppOptions options) {
    options.store = store.path().string();
    options.frames = script.frame + 5;
    return testsupport::runOptions(options, script.text(), testsupport::kRepoRoot);
}

AppOptions playing(const std::string& game, const std::string& name, const std::string& text,
                   const std::string& resultKey) {
    AppOptions options;
    options.game = game;
    options.scene = play::boardScene(game);
    options.boardToPlay = {game, name, text, "shelf", resultKey};
    return options;
}

// What a store holds besides `before`: each key with its value.
std::map<std::string, json> added(const json& dump, const std::map<std::string, json>& before) {
    std::map<std::string, json> out;
    for (auto& [k, v] : dump.at("store").items())
        if (!before.count(k) || before.at(k) != v) out[k] = v;
    return out;
}

// A store as a player has it after some play: flags, the paint counter, a best.
void someProgress(SqliteStore& store) {
    store.setString("1", "1");
    store.setInt("Level", 5);
    store.setInt("play.best.1", 9);
}
const std::map<std::string, json> kProgress = {{"1", "1"}, {"Level", 5}, {"play.best.1", 9}};

}  // namespace

TEST(BoardPlay, ABlockBoardIsPlayedToItsWinWithParAndStarsAndUnlocksNothing) {
    board::Board b = replay::loadBoard(3);
    solver::Solution sol = solver::solve(b);
    const int par = static_cast<int>(sol.moves.size());
    testsupport::StoreFile store(someProgress);
    replay::Script s;
    s.dump();  // 0: in play at once
    s.play(b, sol.moves);
    s.wait(60);
    s.dump();  // 1: complete
    Played r = runBoard(s, store, playing("block", "Three", fileText(replay::boardFile(3)), "boards.block.Three"));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_TRUE(testsupport::shown(r.dumps[0], "Canvas/InGame"));
    EXPECT_EQ(testsupport::text(r.dumps[0], "Canvas/InGame/Name"), "Three");
    EXPECT_EQ(testsupport::text(r.dumps[0], "Canvas/InGame/Level"), "My board");
    EXPECT_EQ(testsupport::text(r.dumps[0], "Canvas/InGame/Moves"), "Moves 0  \u00b7  par " + std::to_string(par));
    // The pause panel's way out goes where Back does, and says so.
    EXPECT_EQ(testsupport::text(r.dumps[0], "Canvas/Paused/Levels/Label"), "Back");

    const json& done = r.dumps[1];
    ASSERT_TRUE(testsupport::shown(done, "Canvas/BoardComplete"));
    EXPECT_EQ(testsupport::text(done, "Canvas/BoardComplete/Stars"), "\u2605\u2605\u2605");
    EXPECT_EQ(testsupport::text(done, "Canvas/BoardComplete/Result"),
              std::to_string(par) + " moves, par " + std::to_string(par) + ", best " + std::to_string(par));
    EXPECT_FALSE(testsupport::shown(done, "Canvas/BoardComplete/Keep"));  // a board of the shelf is kept already
    const std::map<std::string, json> expected = {{"boards.block.Three.best", par}, {"boards.block.Three.stars", 3}};
    EXPECT_EQ(added(done, kProgress), expected);
}

TEST(BoardPlay, APaintBoardIsPlayedToItsWinAndTheCounterStaysPut) {
    paintsolver::Solution sol = paintreplay::solution(4);
    ASSERT_TRUE(sol.found);
    const int par = static_cast<int>(sol.moves.size());
    testsupport::StoreFile store(someProgress);
    paintreplay::Script s;
    s.dump();  // 0: in play
    s.keys(sol.moves);
    s.key(sol.moves.front());  // one more: the win is only once, and the moves stop counting
    s.wait(paintreplay::kWinFrames);
    s.dump();  // 1: won
    Played r = runBoard(s, store, playing("paint", "Four", fileText(paintreplay::boardFile(4)), "boards.paint.Four"));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(testsupport::text(r.dumps[0], "Canvas/Hud/Name"), "Four");
    EXPECT_EQ(testsupport::text(r.dumps[0], "Canvas/Hud/Par"), "par " + std::to_string(par));
    EXPECT_EQ(testsupport::text(r.dumps[0], "Canvas/Paused/Levels/Label"), "Back");
    const json& done = r.dumps[1];
    ASSERT_TRUE(testsupport::shown(done, "Canvas/GameWin"));
    EXPECT_EQ(testsupport::text(done, "Canvas/GameWin/Stars"), "\u2605\u2605\u2605");
    EXPECT_EQ(testsupport::text(done, "Canvas/GameWin/Board"), "Four");
    EXPECT_EQ(r.count("ad", "interstitial"), 1);
    const std::map<std::string, json> expected = {{"boards.paint.Four.best", par}, {"boards.paint.Four.stars", 3}};
    EXPECT_EQ(added(done, kProgress), expected);
}

TEST(BoardPlay, ABoardWithoutAResultKeyKeepsNothing) {
    for (const std::string game : {"block", "paint"}) {
        testsupport::StoreFile store;
        testsupport::ScriptLines s(10);
        s.now("dump");
        s.wait(2);
        Played r = runBoard(s, store, playing(game, "", fileText(testsupport::shippedBoard(game, 1)), ""));
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 1u);
        EXPECT_TRUE(r.dumps[0].at("store").empty()) << game;
    }
}

TEST(BoardOption, ACodeOpensItsBoardInItsGameAndABadOneStopsWithOneLine) {
    struct Case {
        std::string code;
        std::string game, scene;  // given beside it
        int exit;
        std::string says;  // in the trace (good) or the one line (bad)
    };
    std::string block, paintCode, error;
    board::Board b = replay::loadBoard(1);
    ASSERT_TRUE(code::encode(b, block, error)) << error;
    paint::Board p;
    ASSERT_TRUE(paint::readBoardFile(paintreplay::boardFile(1), "01.txt", p, error)) << error;
    ASSERT_TRUE(code::encode(p, paintCode, error)) << error;
    std::string mangled = block;
    mangled[mangled.size() / 2] = mangled[mangled.size() / 2] == 'A' ? 'B' : 'A';
    const Case cases[] = {
        {block, "", "", 0, "0 scene block-board"},
        {paintCode, "", "", 0, "0 scene paint-board"},
        {paintCode, "paint", "", 0, "0 scene paint-board"},
        {mangled, "", "", 2, "tumble: code: "},
        {block.substr(0, 10), "", "", 2, "tumble: code: "},
        {paintCode, "block", "", 2, "not one of --game block"},
        {block, "", "Level3", 2, "leave out --scene"},
    };
    for (const Case& c : cases) {
        AppOptions options;
        options.board = c.code;
        options.game = c.game;
        options.scene = c.scene;
        options.headless = true;
        options.frames = 3;
        std::ostringstream out, err;
        int code = readBoardOption(options, err);
        if (code == kExitOk) code = runHeadless(options, testsupport::kRepoRoot, out, err);
        EXPECT_EQ(code, c.exit) << c.code;
        const std::string said = c.exit == 0 ? out.str() : err.str();
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        if (c.exit != 0) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
}
