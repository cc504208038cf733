// My boards through the real game headless, on a real folder: boards put on
// the shelf in one session are listed in the next (from the store's folder),
// played to their win from the list, and their best comes back to the list;
// a bad stored board is listed as such and cannot be played; Delete asks
// first; an empty shelf says how to get boards.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/app.h"
#include "boards/replay.h"
#include "paint/paint_replay.h"
#include "platform/folder_shelf.h"
#include "puzzles/board_code.h"
#include "shell/board_play.h"
#include "support/scripted_run.h"
#include "support/temp_path.h"

using namespace tumble;
using testsupport::Played;
using testsupport::shown;
using testsupport::text;
using nlohmann::json;

namespace {

std::string fileText(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty string and no error here.
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A run of `game` on the store file in `dir` (its boards beside it).
Played runIn(const testsupport::TempDir& dir, const std::string& game, const testsupport::ScriptLines& script,
             const std::filesystem::path& data = testsupport::kRepoRoot) {
    AppOptions options;
    options.game = game;
    // The store path also fixes where the shelf lies: tests that fill a shelf beforehand get its
    // folder from shelfFolderFor with this same file name, and the two must stay alike.
    options.store = (dir.path() / "progress.sqlite").string();
    // The run goes on for 5 frames after the script's last one, so that its final input and dump
    // are still handled.
    options.frames = script.frame + 5;
    return testsupport::runOptions(options, script.text(), data);
}

// The game's data in `dir`/data with scenes/links.json setting the share links' page.
std::filesystem::path dataWithBoardLink(const testsupport::TempDir& dir, const std::string& base) {
    namespace fs = std::filesystem;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    // scenes and levels are copied so that links.json can be replaced without touching the
    // repository.
    fs::copy(testsupport::kRepoRoot / "scenes", data / "scenes", fs::copy_options::recursive);
    fs::copy(testsupport::kRepoRoot / "levels", data / "levels", fs::copy_options::recursive);
    // Opening the stream empties the copied links.json first. base goes into the JSON text
    // unescaped, so it must hold no quote or backslash.
    std::ofstream(data / "scenes" / "links.json") << R"({"rateLink": "", "moreGamesLink": "", )"
                                                  << R"("privacyLink": "pages/privacy.html", "boardLink": ")" << base
                                                  << "\"}";
    return data;
}

// Keys of the store other than the boards' own.
std::vector<std::string> otherKeys(const json& dump) {
    std::vector<std::string> out;
    // rfind with position 0 looks at the start of the key alone, so this is a prefix test.
    for (auto& [k, v] : dump.at("store").items())
        if (k.rfind("boards.", 0) != 0) out.push_back(k);
    return out;
}

bool interactable(const json& dump, const std::string& path) {
    return testsupport::component(testsupport::object(dump, path), "Button").at("interactable").get<bool>();
}

const char* kRow1 = "Canvas/MyBoards/Row1";
const char* kRow2 = "Canvas/MyBoards/Row2";

}  // namespace

// The shelf is filled and closed before the game starts, so the list can come only from the files
// on disk. The script then goes through menu, level selection and list, plays the solver's
// solution and returns, with dumps on the way. All checks of the game come after the run, on those
// dumps.
TEST(MyBoards, ABlockBoardKeptInOneSessionIsPlayedFromTheListInTheNextAndItsBestComesBack) {
    testsupport::TempDir dir("tumble-my-boards");
    {
        // The first session: what Keep (or the editor) leaves on the shelf.
        FolderShelf shelf(shelfFolderFor(dir.path() / "progress.sqlite"));
        std::string error;
        ASSERT_TRUE(shelf.put("block", {"Loop", fileText(replay::boardFile(2))}, error)) << error;
        // put takes this text although it is no board; the list has to notice that and mark the
        // row.
        ASSERT_TRUE(shelf.put("block", {"Zigzag", "# name: Zigzag\nnot a board\n"}, error)) << error;
    }
    board::Board b = replay::loadBoard(2);
    solver::Solution sol = solver::solve(b);
    // The par is the length of the solver's solution. The same moves are played below, so best
    // equals par and three stars are due.
    const int par = static_cast<int>(sol.moves.size());
    replay::Script s;
    s.click("Canvas/Menu/Play");
    s.click("Canvas/LevelSelection/MyBoards");
    s.dump();  // 0: the list
    s.click(std::string(kRow1) + "/Play", 10);
    s.dump();  // 1: the board in play
    s.play(b, sol.moves);
    s.wait(60);
    s.dump();  // 2: complete
    s.click("Canvas/BoardComplete/Back", 10);
    s.dump();  // 3: back on the list
    Played r = runIn(dir, "block", s);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);

    const json& list = r.dumps[0];
    ASSERT_TRUE(shown(list, "Canvas/MyBoards"));
    EXPECT_FALSE(shown(list, "Canvas/LevelSelection"));
    EXPECT_FALSE(shown(list, "Canvas/MyBoards/Empty"));
    EXPECT_EQ(text(list, std::string(kRow1) + "/Name"), "Loop");
    EXPECT_EQ(text(list, std::string(kRow1) + "/Result"), "not played yet");
    EXPECT_TRUE(interactable(list, std::string(kRow1) + "/Play"));
    // The bad one is listed as such, and neither plays nor shares; it can still go.
    EXPECT_EQ(text(list, std::string(kRow2) + "/Name"), "Zigzag");
    EXPECT_EQ(text(list, std::string(kRow2) + "/Result").rfind("bad board: ", 0), 0u)
        << text(list, std::string(kRow2) + "/Result");
    EXPECT_FALSE(interactable(list, std::string(kRow2) + "/Play"));
    EXPECT_FALSE(interactable(list, std::string(kRow2) + "/Share"));
    EXPECT_TRUE(interactable(list, std::string(kRow2) + "/Delete"));
    EXPECT_FALSE(shown(list, "Canvas/MyBoards/Row3"));

    EXPECT_EQ(r.count("scene", "block-board"), 1);
    EXPECT_EQ(text(r.dumps[1], "Canvas/InGame/Name"), "Loop");
    const json& done = r.dumps[2];
    ASSERT_TRUE(shown(done, "Canvas/BoardComplete"));
    EXPECT_EQ(done.at("store").at("boards.block.Loop.best"), par);
    EXPECT_EQ(done.at("store").at("boards.block.Loop.stars"), 3);
    // The selection's own flag of level 1 (opened by Play), and nothing else of the levels.
    EXPECT_EQ(otherKeys(done), std::vector<std::string>{"1"});

    const json& back = r.dumps[3];
    ASSERT_TRUE(shown(back, "Canvas/MyBoards"));
    // With a par of 7, say, the row would read best 7 / par 7 and three stars, in place of the
    // earlier "not played yet".
    EXPECT_EQ(text(back, std::string(kRow1) + "/Result"),
              "best " + std::to_string(par) + " / par " + std::to_string(par) + "  \u2605\u2605\u2605");
}

TEST(MyBoards, APaintBoardIsPlayedFromTheListAndTheCounterStaysPut) {
    testsupport::TempDir dir("tumble-my-boards");
    {
        FolderShelf shelf(shelfFolderFor(dir.path() / "progress.sqlite"));
        std::string error;
        ASSERT_TRUE(shelf.put("paint", {"Corner", fileText(paintreplay::boardFile(2))}, error)) << error;
    }
    paintsolver::Solution sol = paintreplay::solution(2);
    const int par = static_cast<int>(sol.moves.size());
    paintreplay::Script s;
    s.click("Canvas/Levels");
    s.click("Canvas/LevelList/MyBoards");
    s.dump();  // 0: the list
    s.click(std::string(kRow1) + "/Play");
    s.wait(5);
    s.swipes(sol.moves);
    // Swipes drive this board; the wait of kWinFrames after them gives the win panel time to
    // appear before the dump.
    s.wait(paintreplay::kWinFrames);
    s.dump();  // 1: won
    s.click("Canvas/GameWin/Back");
    s.wait(5);
    s.dump();  // 2: the list again
    Played r = runIn(dir, "paint", s);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_EQ(text(r.dumps[0], std::string(kRow1) + "/Name"), "Corner");
    const json& won = r.dumps[1];
    ASSERT_TRUE(shown(won, "Canvas/GameWin"));
    EXPECT_EQ(won.at("store").at("boards.paint.Corner.best"), par);
    // The store file is new, so an unlock or a moved counter would show up as a key. front() is
    // reached only when the check fails, and then the list has an entry, because gtest does not
    // evaluate the streamed message of a passing check.
    EXPECT_TRUE(otherKeys(won).empty()) << otherKeys(won).front();  // no counter ("Level") written
    const json& back = r.dumps[2];
    ASSERT_TRUE(shown(back, "Canvas/MyBoards"));
    EXPECT_FALSE(shown(back, "Canvas/LevelList"));
    EXPECT_EQ(text(back, std::string(kRow1) + "/Result"),
              "best " + std::to_string(par) + " / par " + std::to_string(par) + "  \u2605\u2605\u2605");
}

// One run goes through sharing, refusing the deletion, confirming it and leaving with Escape, with
// a dump after each step. Refusing comes first, as the board has to be there for the second
// question.
TEST(MyBoards, ShareShowsTheBoardsCodeAndDeleteAsksFirstAndAnEmptyShelfSaysHowToGetBoards) {
    testsupport::TempDir dir("tumble-my-boards");
    const std::filesystem::path folder = shelfFolderFor(dir.path() / "progress.sqlite");
    {
        FolderShelf shelf(folder);
        std::string error;
        ASSERT_TRUE(shelf.put("paint", {"Gone", fileText(paintreplay::boardFile(1))}, error)) << error;
    }
    paintreplay::Script s;
    s.click("Canvas/Levels");
    s.click("Canvas/LevelList/MyBoards");
    s.click(std::string(kRow1) + "/Share");
    s.dump();  // 0: shared
    s.click("Canvas/MyBoards/Share/Close");
    s.click(std::string(kRow1) + "/Delete");
    s.dump();  // 1: asked
    s.click("Canvas/MyBoards/Confirm/Keep");
    s.dump();  // 1: kept
    s.click(std::string(kRow1) + "/Delete");
    s.click("Canvas/MyBoards/Confirm/Delete");
    s.dump();  // 2: deleted
    s.now("key-down Escape");
    s.at(s.frame + 1, "key-up Escape");
    s.wait(3);
    s.dump();  // 3: back on the level list
    Played r = runIn(dir, "paint", s);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 5u);
    paint::Board board;
    std::string code, error;
    // The expected code is worked out from the same text and name that were put on the shelf, not
    // written out as a constant, so it follows the encoder.
    ASSERT_TRUE(paint::parseBoard(fileText(paintreplay::boardFile(1)), "Gone", board, error)) << error;
    ASSERT_TRUE(code::encode(board, code, error)) << error;
    ASSERT_TRUE(shown(r.dumps[0], "Canvas/MyBoards/Share"));
    std::string lines = text(r.dumps[0], "Canvas/MyBoards/Share/Code");
    // The panel may break a long code over several lines; the line ends are taken out before
    // comparing.
    std::erase(lines, '\n');
    EXPECT_EQ(lines, code);
    EXPECT_EQ(text(r.dumps[0], "Canvas/MyBoards/Share/Link"), "");  // no page address set: the code alone
    // The log carries the code in one piece, without the panel's line breaks.
    EXPECT_EQ(r.count("log", "share Gone: " + code), 1);
    // The share dump is dropped here, so from now on the indexes count from the question: 0 asked,
    // 1 kept, 2 deleted, 3 back on the level list.
    r.dumps.erase(r.dumps.begin());
    ASSERT_TRUE(shown(r.dumps[0], "Canvas/MyBoards/Confirm"));
    EXPECT_NE(text(r.dumps[0], "Canvas/MyBoards/Confirm/Text").find("\"Gone\""), std::string::npos);
    EXPECT_FALSE(shown(r.dumps[1], "Canvas/MyBoards/Confirm"));
    EXPECT_TRUE(shown(r.dumps[1], kRow1));
    EXPECT_FALSE(shown(r.dumps[2], kRow1));
    EXPECT_TRUE(shown(r.dumps[2], "Canvas/MyBoards/Empty"));
    // Deleting has to reach the folder, or the board would be listed again in the next session.
    EXPECT_FALSE(std::filesystem::exists(folder / "paint" / "Gone.txt"));
    EXPECT_FALSE(shown(r.dumps[3], "Canvas/MyBoards"));
    EXPECT_TRUE(shown(r.dumps[3], "Canvas/LevelList"));
}

TEST(MyBoards, StoredTextIsCheckedAsABoardFileBeforeItIsPlayed) {
    const std::string block = fileText(replay::boardFile(1));
    const std::string paintText = fileText(paintreplay::boardFile(1));
    struct Case {
        std::string game, text;
        bool ok;
        std::string says;
    } cases[] = {
        {"block", block, true, ""},
        {"paint", paintText, true, ""},
        {"block", "", false, "mine"},
        {"block", "# name: X\n# teaches: y\nboard:\nSoX\n", false, "mine"},
        {"block", paintText, false, "a paint board"},
        {"paint", block, false, "not a paint board"},
        {"paint", "paint:\n", false, "mine"},
        {"classic", block, false, "no game 'classic'"},
    };
    // says is a part of the expected message. Broken text is refused under the name passed in,
    // here mine; a board of the other game is refused by its kind; and classic is refused as a
    // game although the text itself is a good block board.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(play::playable(c.game, c.text, "mine", error), c.ok) << c.game << ": " << c.text;
        if (!c.ok) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

TEST(MyBoards, ShareGivesTheLinkOnThePagesAddressWhenOneIsSet) {
    testsupport::TempDir dir("tumble-my-boards");
    const std::string board = fileText(replay::boardFile(1));
    {
        FolderShelf shelf(shelfFolderFor(dir.path() / "progress.sqlite"));
        std::string error;
        ASSERT_TRUE(shelf.put("block", {"Mine", board}, error)) << error;
    }
    board::Board b;
    std::string code, error;
    ASSERT_TRUE(board::parseBoard(board, "Mine", b, error)) << error;
    ASSERT_TRUE(code::encode(b, code, error)) << error;
    replay::Script s;
    s.click("Canvas/Menu/Play");
    s.click("Canvas/LevelSelection/MyBoards");
    s.click(std::string(kRow1) + "/Share");
    s.dump();
    // This run reads the copied data folder, where the page address is set; the share test above
    // uses the repository's own and gets an empty link.
    Played r = runIn(dir, "block", s, dataWithBoardLink(dir, "https://example.org/tumble/"));
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(text(r.dumps[0], "Canvas/MyBoards/Share/Title"), "Share \"Mine\"");
    // The address already ends in a slash, and the code follows ?board= unchanged, with no
    // escaping.
    EXPECT_EQ(text(r.dumps[0], "Canvas/MyBoards/Share/Link"), "https://example.org/tumble/?board=" + code);
    EXPECT_EQ(r.count("log", "share Mine: " + code + " https://example.org/tumble/?board=" + code), 1);
}

