// The board expander: a level entry of a scene file becomes the level's
// objects, and a broken board stops the load with one message.

#include <gtest/gtest.h>

#include <fstream>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "rolling/level.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "support/temp_path.h"

using namespace tumble;

namespace {

class Expander : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::uniqueTempPath("tumble-expander");
        std::filesystem::create_directories(dir / "levels");
        registerAllTypes(registry);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    bool load(const std::string& board, std::string& error) {
        std::ofstream(dir / "levels" / "b.txt") << "# name: t\n# teaches: t\nboard:\n" << board;
        JsonSceneLoader loader(dir, registry);
        registerExpanders(loader);
        scene.beginLoad();
        bool ok = loader.buildText(
            scene, R"({"objects": [{"name": "7", "expand": {"kind": "board", "file": "levels/b.txt"}}]})", "s.json",
            error);
        scene.endLoad();
        return ok;
    }

    std::filesystem::path dir;
    TypeRegistry registry;
    Scene scene;
};

TEST_F(Expander, BuildsTheLevelAndItsLevelComponent) {
    std::string error;
    ASSERT_TRUE(load("oooTo\noSoHo\nI-+<E\nhWFoo\nhints:\n...*.\n", error)) << error;
    GameObject* level = scene.find("7");
    ASSERT_TRUE(level);
    auto* l = level->getComponent<Level>();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->tilesParent, scene.find("7/Tiles"));
    EXPECT_EQ(l->wallsParent, scene.find("7/Walls"));
    EXPECT_EQ(l->featureTilesParent, scene.find("7/Features"));
    EXPECT_EQ(l->playerPos, scene.find("7/Start"));
    ASSERT_EQ(l->lvlHints.size(), 1u);
    EXPECT_FALSE(l->lvlHints[0]->activeSelf());

    // Whole-number cells, the board centred: 5 x 4 cells from (-2, -2).
    EXPECT_EQ(l->playerPos->position(), (Vec3{-1, 0, 0}));
    EXPECT_EQ(scene.find("7/Tiles/Hole")->position(), (Vec3{1, 0, 0}));
    EXPECT_EQ(scene.find("7/Tiles/Hole")->tag(), "Hole");

    // Feature tiles: an anchor, the drop-through's exit second, then the hidden ones.
    ASSERT_EQ(l->featuredTiles.size(), 3u);
    EXPECT_EQ(l->featuredTiles[1], scene.find("7/Features/Exit"));
    EXPECT_EQ(l->featuredTiles[1]->position(), (Vec3{2, 0, -1}));
    EXPECT_FALSE(l->featuredTiles[2]->activeSelf());

    // The wall holds the kill volumes of the hidden cells and the barrier.
    GameObject* wall = scene.find("7/Walls/Wall");
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall->children().size(), 2u);
    for (GameObject* part : wall->children()) EXPECT_EQ(part->tag(), "Die");

    // Special tiles carry their tags; a slide's first child names its direction.
    const std::pair<const char*, const char*> tags[] = {
        {"7/Tiles/In 0,1", "In"}, {"7/Tiles/ScaleDown 1,1", "ScaleDown"}, {"7/Tiles/ScaleUp 2,1", "ScaleUp"},
        {"7/Tiles/Slide 3,1", "Slide"}, {"7/Tiles/Trigger 3,3", "Feature1"}};
    for (auto [path, tag] : tags) {
        GameObject* o = scene.find(path);
        ASSERT_TRUE(o) << path;
        EXPECT_EQ(o->tag(), tag) << path;
    }
    EXPECT_EQ(scene.find("7/Tiles/Slide 3,1")->children().front()->name(), "Left");
    // The fragile tile falls as one body; its volume is on a child.
    GameObject* fragile = scene.find("7/Tiles/Fragile 2,0");
    ASSERT_TRUE(fragile);
    EXPECT_TRUE(fragile->getComponent<RigidBody>());
    EXPECT_TRUE(scene.find("7/Tiles/Fragile 2,0/Break")->getComponent<Component>());

    // A kill volume on every empty cell in a ring one cell wide around the board.
    GameObject* kill = scene.find("7/Kill");
    EXPECT_EQ(kill->children().size(), 7u * 6u - 5u * 4u);
    for (GameObject* k : kill->children()) {
        EXPECT_EQ(k->tag(), "Die");
        auto* box = k->getComponent<BoxCollider>();
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_LE(box->size->x, 0.9f + 1e-6f);  // clear of the neighbours' resting faces
    }
}

TEST_F(Expander, ABrokenBoardStopsTheLoadNamingEverything) {
    std::string error;
    EXPECT_FALSE(load("oSo\noxH\n", error));
    EXPECT_EQ(error, "s.json: object '7': levels/b.txt:5:2: bad board symbol 'x'");
}

TEST_F(Expander, AMissingFileOrArgument) {
    JsonSceneLoader loader(dir, registry);
    registerExpanders(loader);
    std::string error;
    EXPECT_FALSE(loader.buildText(scene, R"({"objects": [{"name": "1", "expand": {"kind": "board"}}]})", "s.json",
                                  error));
    EXPECT_NE(error.find("needs a \"file\" argument"), std::string::npos) << error;
    EXPECT_FALSE(loader.buildText(
        scene, R"({"objects": [{"name": "1", "expand": {"kind": "board", "file": "levels/none.txt"}}]})", "s.json",
        error));
    EXPECT_EQ(error, "s.json: object '1': levels/none.txt: cannot be read");
}

}  // namespace
