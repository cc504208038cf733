// The single-scene panel flow: creation, the three Space checks on the key's
// down frame, the operations and their texts, the end of the level list and
// the reload of scene 0 with the static level counter kept.

#include <gtest/gtest.h>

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
        for (int i = 1; i <= 3; ++i) gm->levels.push_back(s.createObject("L" + std::to_string(i)));
        canvas->setActive(false);  // creation shows it
        return true;
    }
    GM* gm = nullptr;
};

struct Flow : testsupport::TestWorld {
    FlowScene builder;

    explicit Flow(int currentLevel = 1) {
        GM::currentLevel = currentLevel;
        GM::numberOfLevels = 0;
        scene->setGame({"classic", {"classic"}}, &builder);
        std::string error;
        EXPECT_TRUE(scene->loadNow("classic", error)) << error;
    }
    ~Flow() override { scene.reset(); }  // before the builder it loads from
    GM& gm() const { return *builder.gm; }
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
    EXPECT_EQ(GM::numberOfLevels, 3);
    EXPECT_TRUE(f.gm().canvas->activeSelf());
    EXPECT_TRUE(f.gm().startPanel->activeSelf());
    EXPECT_FALSE(f.gm().nextLevelPanel->activeSelf());
    EXPECT_FALSE(f.gm().endPanel->activeSelf());
    EXPECT_FALSE(f.gm().continuePanel->activeSelf());
    EXPECT_EQ(GM::currentLevel, 7) << "creation keeps the counter";
}

TEST(PanelFlow, SpaceOnTheStartPanelTwiceShowsOnlyTheContinuePanel) {
    Flow f;
    f.space();
    f.space();
    EXPECT_TRUE(f.gm().continuePanel->activeSelf());
    EXPECT_TRUE(f.gm().startPanel->activeSelf());
    EXPECT_EQ(f.levelsOn(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(GM::currentLevel, 1);
    EXPECT_EQ(f.gm().levelText->text, "Level: 1");
}

TEST(PanelFlow, ContinueThenNextLevelsWriteTheLevelBeingStarted) {
    Flow f(5);
    f.gm().ContinueToGame();
    EXPECT_FALSE(f.gm().startPanel->activeSelf());
    EXPECT_EQ(f.levelsOn(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(GM::currentLevel, 1);
    EXPECT_EQ(f.gm().levelText->text, "Level: 1");
    EXPECT_EQ(f.gm().levelCompletedText->text, "Level 1 Completed!");

    f.gm().nextLevelPanel->setActive(true);
    f.gm().StartNextLevel();
    f.gm().nextLevelPanel->setActive(true);
    f.gm().StartNextLevel();  // from level 2
    EXPECT_FALSE(f.gm().nextLevelPanel->activeSelf());
    EXPECT_EQ(f.levelsOn(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(GM::currentLevel, 3);
    EXPECT_EQ(f.gm().levelText->text, "Level: 3");
    EXPECT_EQ(f.gm().levelCompletedText->text, "Level 3 Completed!");
    EXPECT_EQ(GM::numberOfLevels, 3);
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
    EXPECT_EQ(GM::currentLevel, 2);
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
        EXPECT_EQ(GM::currentLevel, 3);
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
    EXPECT_EQ(GM::currentLevel, 2) << "until ContinueToGame sets it";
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

}  // namespace
