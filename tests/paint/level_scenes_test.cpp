// Each paint board has its level scene: the paint game's list names Level1,
// Level2, ... after the menu, one a board in order, and each level's scene
// expands its own board and shows its number and the board's name, which
// the scene repeats from the board's "# name:" line.

#include <gtest/gtest.h>

#include "app/app.h"
#include "puzzles/board_check.h"
#include "boards/paint_board.h"
#include "platform/json_scene_loader.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "support/repo_root.h"

using namespace tumble;

namespace {

const std::filesystem::path& kRoot = testsupport::kRepoRoot;

TEST(PaintLevelScenes, OneABoardWithItsNumberAndName) {
    const auto boards = check::boardFiles(kRoot / "levels" / "paint");
    ASSERT_FALSE(boards.empty());
    GameManifest manifest;
    std::string error;
    ASSERT_TRUE(loadManifest(kRoot, "paint", manifest, error)) << error;
    // The menu, a scene a board, and the scene that plays the player's own boards.
    ASSERT_EQ(manifest.scenes.size(), boards.size() + 2);
    EXPECT_EQ(manifest.scenes[0], "Menu");
    EXPECT_EQ(manifest.scenes.back(), "paint-board");

    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(kRoot, registry);
    registerExpanders(loader);
    for (std::size_t i = 0; i < boards.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        SCOPED_TRACE(boards[i].filename().string());
        EXPECT_EQ(manifest.scenes[i + 1], "Level" + n);
        paint::Board board;
        ASSERT_TRUE(paint::readBoardFile(boards[i], boards[i].filename().string(), board, error)) << error;
        Scene scene;
        scene.beginLoad();
        ASSERT_TRUE(loader.build(scene, "Level" + n, error)) << error;
        EXPECT_EQ(scene.find("Canvas/Hud/Level")->getComponent<Text>()->text, "LEVEL " + n);
        EXPECT_EQ(scene.find("Canvas/Hud/Name")->getComponent<Text>()->text, board.name);
        EXPECT_EQ(scene.find("Canvas/GameWin/Board")->getComponent<Text>()->text, board.name);
        // The board built is this one: as many floor cells and cubes as the file draws.
        EXPECT_EQ(scene.find("Board/Cubes")->children().size(), board.cubes.size());
        std::size_t floor = 0;
        for (paint::Cell c : board.cells) floor += c != paint::Cell::Void && c != paint::Cell::Wall;
        EXPECT_EQ(scene.find("Board/Floor")->children().size(), floor);
        scene.endLoad();
    }
}

}  // namespace
