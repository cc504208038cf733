// The single-scene panel flow: creation, the three Space checks on the key's
// down frame, the operations and their texts, the end of the level list and
// the reload of scene 0 with the run's level counter kept, and two scenes
// that count apart.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "classic/gm.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/widgets.h"
#include "support/test_world.h"

using namespace tumble;

namespace {

// Builds the flow's scene in code: Flow (GM), Canvas (hidden as authored)
// with panels Start (with Continue inside), NextLevel (the completion
// text), End and the level text, and three level objects, active as authored.
class FlowScene : public SceneBuilder {
public:
    bool build(Scene& s, const std::string&, std::string&) override {
        gm = s.createObject("Flow")->addComponent<GM>();
        GameObject* canvas = s.createObject("Canvas");
        gm->canvas = canvas;
        gm->startPanel = s.createObject("Start", canvas);
        gm->continuePanel = s.createObject("Continue", gm->startPanel);
        gm->continuePanel->setActive(false);
        gm->nextLevelPanel = s.createObject("NextLevel", canvas);
        gm->levelCompletedText = gm->nextLevelPanel->addComponent<Text>();
        gm->levelCompletedText->text = "as authored";
        gm->endPanel = s.createObject("End", canvas);
        gm->levelText = s.createObject("Level", canvas)->addComponent<Text>();
        gm->levelText->text = "Level: 1";
        for (int i = 1; i <= count; ++i) gm->levels.push_back(s.createObject("L" + std::to_string(i)));
        canvas->setActive(false);  // creation shows it
        return true;
    }
    GM* gm = nullptr;
    int count = 3;  // level objects
};

struct Flow : testsupport::TestWorld {
    FlowScene builder;

    // `currentLevel`: the run's counter before the first load (1 when not given).
    explicit Flow(std::optional<int> currentLevel = {}, int levels = 3) {
        builder.count = levels;
        if (currentLevel) run().currentLevel = *currentLevel;
        scene->setGame({"classic", {"classic"}}, &builder);
        std::string error;
        EXPECT_TRUE(scene->loadNow("classic", error)) << error;
    }
    ~Flow() override { scene.reset(); }  // before the builder it loads from
    GM& gm() const { return *builder.gm; }
    classic::Run& run() const { return scene->session<classic::Run>(); }
    // A class value of GM, as the state dump reads it.
    int dumped(const std::string& name) const {
        for (const ClassValueInfo& v : GM::typeInfo().classValues)
            if (v.name == name) return std::get<int>(v.get(*scene));
        ADD_FAILURE() << "GM shows no class value " << name;
        return -1;
    }
    void space(int heldFrames = 2) {
        input.pressKey(Key::Space);
        for (int i = 0; i < heldFrames; ++i) frame();
        input.releaseKey(Key::Space);
        frame();
    }
    std::vector<bool> levelsOn() const {
        std::vector<bool> on;
        for (GameObject* l : gm().levels) on.push_back(l->activeSelf());
        return on;
    }
    int loads() const { return static_cast<int>(lines("scene").size()); }
};

TEST(PanelFlow, CreationHidesTheLevelsAndShowsTheStartPanel) {
    Flow f(7);
    EXPECT_EQ(f.levelsOn(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(f.run().numberOfLevels, 3);
    EXPECT_TRUE(f.gm().canvas->activeSelf());
    EXPECT_TRUE(f.gm().startPanel->activeSelf());
    EXPECT_FALSE(f.gm().nextLevelPanel->activeSelf());
    EXPECT_FALSE(f.gm().endPanel->activeSelf());
    EXPECT_FALSE(f.gm().continuePanel->activeSelf());
    EXPECT_EQ(f.run().currentLevel, 7) << "creation keeps the counter";
}

TEST(PanelFlow, SpaceOnTheStartPanelTwiceShowsOnlyTheContinuePanel) {
    Flow f;
    f.space();
    f.space();
    EXPECT_TRUE(f.gm().continuePanel->activeSelf());
    EXPECT_TRUE(f.gm().startPanel->activeSelf());
    EXPECT_EQ(f.levelsOn(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(f.run().currentLevel, 1);
    EXPECT_EQ(f.gm().levelText->text, "Level: 1");
}

TEST(PanelFlow, ContinueThenNextLevelsWriteTheLevelBeingStarted) {
    Flow f(5);
    f.gm().ContinueToGame();
    EXPECT_FALSE(f.gm().startPanel->activeSelf());
    EXPECT_EQ(f.levelsOn(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(f.run().currentLevel, 1);
    EXPECT_EQ(f.gm().levelText->text, "Level: 1");
    EXPECT_EQ(f.gm().levelCompletedText->text, "Level 1 Completed!");

    f.gm().nextLevelPanel->setActive(true);
    f.gm().StartNextLevel();
    f.gm().nextLevelPanel->setActive(true);
    f.gm().StartNextLevel();  // from level 2
    EXPECT_FALSE(f.gm().nextLevelPanel->activeSelf());
    EXPECT_EQ(f.levelsOn(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(f.run().currentLevel, 3);
    EXPECT_EQ(f.gm().levelText->text, "Level: 3");
    EXPECT_EQ(f.gm().levelCompletedText->text, "Level 3 Completed!");
    EXPECT_EQ(f.run().numberOfLevels, 3);
}

// The key held down over many frames, the next-level panel shown again each
// frame: only the frame in which Space goes down moves on.
TEST(PanelFlow, HoldingSpaceCountsOnce) {
    Flow f;
    f.gm().ContinueToGame();
    f.gm().nextLevelPanel->setActive(true);
    f.input.pressKey(Key::Space);
    for (int i = 0; i < 20; ++i) {
        f.frame();
        f.gm().nextLevelPanel->setActive(true);
    }
    EXPECT_EQ(f.run().currentLevel, 2);
    EXPECT_EQ(f.levelsOn(), (std::vector<bool>{false, true, false}));
}

// After the last level there is no level to show: the end panel, and
// nothing indexed past the list, whether by button or by Space.
TEST(PanelFlow, NextAfterTheLastLevelShowsTheEndPanel) {
    for (bool bySpace : {false, true}) {
        SCOPED_TRACE(bySpace ? "Space" : "button");
        Flow f;
        f.gm().ContinueToGame();
        f.gm().StartNextLevel();
        f.gm().StartNextLevel();
        f.gm().nextLevelPanel->setActive(true);
        if (bySpace)
            f.space();
        else
            f.gm().StartNextLevel();
        f.frame();
        EXPECT_TRUE(f.gm().endPanel->activeSelf());
        EXPECT_FALSE(f.gm().nextLevelPanel->activeSelf());
        EXPECT_EQ(f.levelsOn(), (std::vector<bool>{false, false, true}));
        EXPECT_EQ(f.run().currentLevel, 3);
        EXPECT_EQ(f.loads(), 1) << "the same press does not restart the game too";
    }
}

TEST(PanelFlow, SpaceOnTheEndPanelReloadsSceneZeroKeepingTheCounter) {
    Flow f;
    f.gm().ContinueToGame();
    f.gm().StartNextLevel();
    f.gm().endPanel->setActive(true);
    f.space();
    EXPECT_EQ(f.loads(), 2);
    EXPECT_EQ(f.run().currentLevel, 2) << "until ContinueToGame sets it";
    EXPECT_TRUE(f.gm().startPanel->activeSelf());
    EXPECT_FALSE(f.gm().endPanel->activeSelf());
    EXPECT_EQ(f.gm().levelCompletedText->text, "as authored");
    EXPECT_EQ(f.levelsOn(), (std::vector<bool>{false, false, false}));
}

TEST(PanelFlow, RestartGameLoadsSceneZero) {
    Flow f;
    f.gm().ContinueToGame();
    f.gm().RestartGame();
    f.frame();
    EXPECT_EQ(f.loads(), 2);
    EXPECT_TRUE(f.gm().startPanel->activeSelf());
}

// The counters belong to the run of their scene, not to the class: a
// second scene in the same process starts at level 1 with its own number of
// levels, each moves on alone, and each dump shows its own.
TEST(PanelFlow, TwoScenesInOneProcessCountApart) {
    Flow a;
    a.gm().ContinueToGame();
    a.gm().StartNextLevel();
    a.gm().StartNextLevel();
    Flow b({}, 2);
    EXPECT_EQ(b.run().currentLevel, 1);
    EXPECT_EQ(b.run().numberOfLevels, 2);
    b.gm().ContinueToGame();
    b.gm().StartNextLevel();
    EXPECT_EQ(a.run().currentLevel, 3);
    EXPECT_EQ(b.run().currentLevel, 2);
    EXPECT_EQ(a.run().numberOfLevels, 3);
    EXPECT_EQ(a.dumped("currentLevel"), 3);
    EXPECT_EQ(a.dumped("numberOfLevels"), 3);
    EXPECT_EQ(b.dumped("currentLevel"), 2);
    EXPECT_EQ(b.dumped("numberOfLevels"), 2);
}

}  // namespace
