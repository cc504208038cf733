// The player's board shelf: names checked before they name anything, the
// three backends (memory, a folder of board files, the browser's text
// storage) keeping the same promises, and each backend's own: files a
// player can open, and a storage that refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "boards/board_to_play.h"
#include "platform/folder_shelf.h"
#include "platform/text_shelf.h"
#include "runtime/board_shelf.h"
#include "runtime/scene.h"
#include "support/temp_path.h"

using namespace tumble;
namespace fs = std::filesystem;

namespace {

// Stands in for the browser's text storage. The shelf owns this object, but both pointers are
// borrowed from the test: entries outlive a reopened shelf, and a test can flip `broken` under a
// live one. What they point to must outlive the shelf.
struct MapStorage : TextStorage {
    std::map<std::string, std::string>* items;
    bool* broken;
    MapStorage(std::map<std::string, std::string>* i, bool* b) : items(i), broken(b) {}
    // Two layers of optional tell two outcomes apart: an empty outer one means the storage
    // refused, an empty inner one means it answered and holds no such key.
    std::optional<std::optional<std::string>> get(const std::string& key) override {
        if (*broken) return std::nullopt;
        auto it = items->find(key);
        return it == items->end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
    }
    bool set(const std::string& key, const std::string& value) override {
        if (*broken) return false;
        (*items)[key] = value;
        return true;
    }
    // Erasing a key that is not there still returns true, so false only means the storage refused.
    // Whether a board existed has to be found out by the shelf.
    bool remove(const std::string& key) override {
        if (*broken) return false;
        items->erase(key);
        return true;
    }
    std::optional<std::vector<std::string>> keys() override {
        if (*broken) return std::nullopt;
        std::vector<std::string> out;
        // Hands out the keys as the map holds them, whoever wrote them, so the shelf has to pick
        // out its own.
        for (auto& [k, v] : *items) out.push_back(k);
        return out;
    }
    std::string lastError() const override { return "QuotaExceededError"; }
};

// Keeps the order of the list, so comparing the result checks the sorting as well as the names.
std::vector<std::string> namesOf(const std::vector<ShelfBoard>& boards) {
    std::vector<std::string> out;
    for (const auto& b : boards) out.push_back(b.name);
    return out;
}

const std::string kBlock = "# name: Tiny\nS.G\n";
const std::string kPaint = "paint:\n1o\n";

}  // namespace

TEST(BoardNames, PlayersNamesAreCheckedBeforeTheyNameAFile) {
    struct Case {
        std::string name;
        bool ok;
        // Read only for refused names; accepted rows leave it empty.
        std::string says;  // a piece of the message
    } cases[] = {
        {"My first board", true, ""},
        {"a-b_c 9", true, ""},
        {std::string(40, 'x'), true, ""},
        {"", false, "needs a name"},
        {std::string(41, 'x'), false, "41 characters"},
        {"../up", false, "'.'"},
        {"a/b", false, "'/'"},
        {"dot.txt", false, "'.'"},
        {"tab\there", false, "byte 9"},
        {"caf\xc3\xa9", false, "byte 195"},
        {" lead", false, "space"},
        {"trail ", false, "space"},
        {std::string("nul\0in", 6), false, "byte 0"},
    };
    // The rows of 40 and 41 letters pin the limit from both sides. A byte that cannot be printed
    // is reported by its number: the accented letter is the two bytes 0xc3 0xa9, and the first of
    // them, 195, is the one named. The row with a zero byte passes its length, 6, because a plain
    // literal would end at "nul" and be a good name.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(checkBoardName(c.name, error), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        }
    }
}

// Every backend keeps the same promises; each is opened afresh on what the
// last one left, as a new session would.
class AnyShelf : public ::testing::TestWithParam<std::string> {
protected:
    testsupport::TempDir dir{"tumble-shelf"};
    // Lives in the fixture rather than in the storage, so what one text shelf wrote is there for
    // the next one opened.
    std::map<std::string, std::string> items;
    bool broken = false;
    std::unique_ptr<MemoryShelf> memory = std::make_unique<MemoryShelf>();

    // The memory shelf is one object: "reopening" it keeps it.
    BoardShelf& open() {
        // Each call replaces `current`, which destroys the shelf of the call before. A reference
        // from an earlier open() is then dead, so the tests call open() again for each operation
        // instead of keeping one.
        if (GetParam() == "folder") current = std::make_unique<FolderShelf>(dir.path() / "boards");
        else if (GetParam() == "text") current = std::make_unique<TextShelf>(std::make_unique<MapStorage>(&items, &broken));
        else return *memory;
        return *current;
    }
    // Declared last and so destroyed first, while the map and flag its storage points to are still
    // there.
    std::unique_ptr<BoardShelf> current;
};

TEST_P(AnyShelf, KeepsReplacesListsByNameAndRemoves) {
    std::string error;
    ASSERT_TRUE(open().put("block", {"zeta", kBlock}, error)) << error;
    ASSERT_TRUE(open().put("block", {"Alpha", "old"}, error)) << error;
    ASSERT_TRUE(open().put("block", {"Alpha", kBlock}, error)) << error;  // replaces
    ASSERT_TRUE(open().put("paint", {"zeta", kPaint}, error)) << error;   // another game, same name

    auto blocks = open().boards("block");
    // "zeta" was put first and comes last, so the order is by name, not by time. The two puts of
    // "Alpha" give one entry.
    EXPECT_EQ(namesOf(blocks), (std::vector<std::string>{"Alpha", "zeta"}));
    // Must stop the test on failure, since the next line indexes the list.
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].text, kBlock);
    auto paints = open().boards("paint");
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].text, kPaint);

    ASSERT_TRUE(open().remove("block", "zeta", error)) << error;
    EXPECT_EQ(namesOf(open().boards("block")), (std::vector<std::string>{"Alpha"}));
    // The paint board is also called "zeta"; removing the block one must not reach it.
    EXPECT_EQ(open().boards("paint").size(), 1u);
    // A second removal is an error with a message, not a silent success.
    EXPECT_FALSE(open().remove("block", "zeta", error));
    EXPECT_NE(error.find("no block board named 'zeta'"), std::string::npos) << error;
}

TEST_P(AnyShelf, RefusesBadNamesGamesAndSizesAndKeepsNothingOfThem) {
    struct Case {
        std::string game;
        ShelfBoard board;
        std::string says;
    } cases[] = {
        {"block", {"../../escape", kBlock}, "'.'"},
        {"block", {"", kBlock}, "needs a name"},
        {"classic", {"ok", kBlock}, "no game 'classic'"},
        {"../block", {"ok", kBlock}, "no game"},
        {"paint", {"huge", std::string(kMaxShelfText + 1, 'o')}, "bytes"},
    };
    // The rows with an unknown game carry the good name "ok", so their refusal can only come from
    // the game. The "huge" row is one byte over kMaxShelfText.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(open().put(c.game, c.board, error)) << c.board.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // Removal has to fail too, either because the name or game is refused or because nothing
        // was kept under it. The reason differs by row, so the message is not compared.
        EXPECT_FALSE(open().remove(c.game, c.board.name, error));
    }
    EXPECT_TRUE(open().boards("block").empty());
    EXPECT_TRUE(open().boards("paint").empty());
    // A game the shelf does not know lists as empty rather than failing.
    EXPECT_TRUE(open().boards("classic").empty());
    if (GetParam() == "folder") {
        std::error_code ec;
        // Boards lie at boards/<game>/<name>.txt, so "../../escape" joined unchecked would climb
        // out of block and boards and land here. The next line looks one level lower.
        EXPECT_FALSE(fs::exists(dir.path() / "escape.txt", ec));
        EXPECT_FALSE(fs::exists(dir.path() / "boards" / "escape.txt", ec));
    }
}

// Runs each TEST_P of AnyShelf once per backend. The lambda puts the backend's name at the end of
// the test's name, so a failure shows which one broke.
INSTANTIATE_TEST_SUITE_P(Backends, AnyShelf, ::testing::Values("memory", "folder", "text"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(FolderShelf, EachBoardIsAFileBesideTheProgressAndStrangersAreLeftAlone) {
    testsupport::TempDir dir("tumble-shelf");
    const fs::path folder = shelfFolderFor(dir.path() / "progress.sqlite");
    EXPECT_EQ(folder, dir.path() / "boards");
    FolderShelf shelf(folder);
    std::string error;
    ASSERT_TRUE(shelf.put("block", {"My board", kBlock}, error)) << error;
    // Opened as binary so line ends are not translated and the comparison is byte for byte.
    std::ifstream in(folder / "block" / "My board.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), kBlock);

    // What the player or another program put there: not boards of ours, not listed, not touched.
    std::ofstream(folder / "block" / "notes.md") << "hi";
    // The extension fits but the stem "bad.name" holds a dot, which checkBoardName refuses. The
    // folder made next has a fitting name as well, yet is no file.
    std::ofstream(folder / "block" / "bad.name.txt") << kBlock;
    fs::create_directories(folder / "block" / "sub.txt");
    EXPECT_EQ(namesOf(shelf.boards("block")), (std::vector<std::string>{"My board"}));
    EXPECT_TRUE(fs::exists(folder / "block" / "notes.md"));
    for (const auto& entry : fs::directory_iterator(folder / "block"))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();  // nothing half-written left behind
}

TEST(TextShelf, ARefusingStorageKeepsTheRunsBoardsInMemoryAndSaysSo) {
    std::map<std::string, std::string> items;
    bool broken = false;
    items["tumble/1"] = "s1";  // the progress store's, not a board
    TextShelf shelf(std::make_unique<MapStorage>(&items, &broken));
    std::string error;
    ASSERT_TRUE(shelf.put("paint", {"kept", kPaint}, error)) << error;
    // The key is prefix, game and name joined by slashes, and the value is the board's text
    // unchanged.
    EXPECT_EQ(items.at("tumble-boards/paint/kept"), kPaint);
    EXPECT_EQ(namesOf(shelf.boards("paint")), (std::vector<std::string>{"kept"}));

    broken = true;
    // False means the board was not stored for good; it is kept in memory all the same, as the
    // listing below shows.
    EXPECT_FALSE(shelf.put("paint", {"later", kPaint}, error));
    EXPECT_NE(error.find("QuotaExceededError"), std::string::npos) << error;
    EXPECT_NE(error.find("until the page closes"), std::string::npos) << error;
    EXPECT_TRUE(shelf.inMemory());
    // The board is still there for this run, beside the one stored before.
    EXPECT_EQ(namesOf(shelf.boards("paint")), (std::vector<std::string>{"kept", "later"}));
    EXPECT_EQ(items.count("tumble/1"), 1u);
}

// Keep, from a link's board: the name made one a shelf takes, a clash kept
// apart by a number, and the same board twice kept once.
TEST(KeepBoard, NamesTheBoardSoTheShelfTakesItAndNeverOverwritesAnother) {
    struct Case {
        std::string name, text;
        std::string keptAs;
    } cases[] = {
        {"First strokes", kPaint, "First strokes"},
        {"First strokes", kPaint, "First strokes"},      // the same board: already kept
        {"First strokes", "paint:\n1oo\n", "First strokes 2"},  // another board of that name
        {"First strokes", "paint:\n1ooo\n", "First strokes 3"},
        {"Caf\xc3\xa9 / tea.v2", kPaint, "Caf tea v2"},
        {"", kPaint, "Shared board"},
        {"!!!", kPaint, "Shared board"},
        {std::string(40, 'x'), "paint:\n1o\n\n", std::string(40, 'x')},
        {std::string(40, 'x'), "paint:\n1o\n\n\n", std::string(38, 'x') + " 2"},
    };
    MemoryShelf shelf;
    Services services;
    services.shelf = &shelf;
    Scene scene(services);
    // The rows share one shelf and run in order, so each depends on those before it. In "Caf tea
    // v2" a run of refused characters and spaces becomes one space. With no usable character left,
    // the name is "Shared board". For the second board of 40 letters, adding " 2" would make 42,
    // so the name is cut to 38 first.
    for (const Case& c : cases) {
        scene.session<BoardToPlay>() = {"paint", c.name, c.text, "link", ""};
        std::string kept, error;
        ASSERT_TRUE(boardplay::keep(scene, kept, error)) << c.name << ": " << error;
        EXPECT_EQ(kept, c.keptAs) << c.name;
        bool found = false;
        // Name and text must match on the same board; a name alone could belong to an older board
        // that was kept there before.
        for (const ShelfBoard& b : shelf.boards("paint")) found = found || (b.name == kept && b.text == c.text);
        EXPECT_TRUE(found) << kept;
    }
    // Nine rows leave seven boards: the second "First strokes" and the "!!!" row each repeat a
    // name and text already kept.
    EXPECT_EQ(shelf.boards("paint").size(), 7u);

    Scene without;  // a run that keeps no boards says so
    without.session<BoardToPlay>() = {"paint", "x", kPaint, "link", ""};
    std::string kept, error;
    EXPECT_FALSE(boardplay::keep(without, kept, error));
    EXPECT_NE(error.find("keeps no boards"), std::string::npos);
}
