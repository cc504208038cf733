// The hint button and the advert hook.

#include <gtest/gtest.h>

#include "app/app.h"
#include "rolling/block_world.h"

using namespace blockworld;

namespace {

// Sets the level's flag before the selection opens; without it the button is grey and its press
// turns no level on. A failed ASSERT here leaves only this helper, and the calling test carries
// on.
void enter(BlockWorld& w, int level) {
    w.store.setString(std::to_string(level), "1");
    ASSERT_TRUE(w.press(w.playBtn));
    ASSERT_TRUE(w.pressLevel(level));
}

// True when no hint is off, so also for an empty list. With some hints on and some off, both this
// and hidden() are false.
bool shown(Level* board) {
    for (GameObject* h : board->lvlHints)
        if (!h->activeSelf()) return false;
    return true;
}
bool hidden(Level* board) {
    for (GameObject* h : board->lvlHints)
        if (h->activeSelf()) return false;
    return true;
}

TEST(Hints, OnePressShowsThePlayedLevelsHintsAndDisablesTheButton) {
    BlockWorld w;
    enter(w, 2);
    EXPECT_TRUE(w.press(w.hintBtn));
    EXPECT_TRUE(shown(w.board(2)));
    EXPECT_TRUE(hidden(w.board(1)));
    EXPECT_TRUE(hidden(w.board(3)));
    // press() gives false for a disabled button, which is how the test sees that the first press
    // used it up.
    EXPECT_FALSE(w.press(w.hintBtn));  // disabled for the rest of the run

    // Revealed hints keep their state while their level is off and on again.
    w.completeLevel();
    w.press(w.levelsBtn);
    w.pressLevel(2);
    EXPECT_TRUE(shown(w.board(2)));
    EXPECT_FALSE(w.press(w.hintBtn));
}

TEST(Hints, ALevelWithoutHintsOrNoLevelOnlyDisablesTheButton) {
    for (bool levelActive : {true, false}) {
        SCOPED_TRACE(levelActive ? "level without hints" : "no level");
        BlockWorld w;
        if (levelActive) {
            // Empties only the board's list; the hint objects stay in the scene, so the loop below
            // can still check that they are off.
            w.board(1)->lvlHints.clear();
            enter(w, 1);
        } else {
            ASSERT_TRUE(w.press(w.playBtn));
            w.pressLevel(2);  // grey: the in-game panel shows, no level is on
        }
        EXPECT_TRUE(w.press(w.hintBtn));
        // Reads the hints from the scene tree, not from lvlHints: level n is levels[n - 1], and
        // its last child holds them.
        for (int n = 1; n <= 3; ++n)
            for (GameObject* h : w.levels[static_cast<std::size_t>(n - 1)]->children().back()->children())
                EXPECT_FALSE(h->activeSelf()) << h->path();
        EXPECT_FALSE(w.hintBtn->getComponent<Button>()->enabled());
    }
}

TEST(Ads, ShowAdsChangesNothing) {
    BlockWorld w;
    TypeRegistry registry;
    registerAllTypes(registry);
    registry.add(ContactProbe::typeInfo());
    // Both dumps use the same registry, so a difference can only come from the call between them.
    std::string before = w.scene->dump(&registry);
    w.ads->ShowAds();
    EXPECT_EQ(w.scene->dump(&registry), before);
    EXPECT_EQ(AdManager::instance, w.ads);
}

// A builder that makes one empty object, so a load has something to replace.
class EmptySceneBuilder : public SceneBuilder {
public:
    bool build(Scene& scene, const std::string& name, std::string&) override {
        scene.createObject("Root of " + name);
        return true;
    }
};

TEST(Ads, TheAdManagerSurvivesSceneLoads) {
    BlockWorld w;
    EmptySceneBuilder builder;
    w.scene->setGame({"block", {"a", "b"}}, &builder);
    // Taken before the load, so the later comparison proves that the same object survived, not a
    // new one of the same name.
    GameObject* adsObject = &w.ads->gameObject();
    EXPECT_TRUE(adsObject->keptAcrossLoads());
    w.scene->requestLoad("b");
    // The requested load is carried out during this frame; the checks must come after it.
    w.frame();
    // The old canvas being gone shows that the scene really was replaced.
    EXPECT_EQ(w.scene->find("Canvas"), nullptr);
    EXPECT_EQ(w.scene->find("Ads"), adsObject);
    EXPECT_EQ(AdManager::instance, w.ads);
    EXPECT_NE(w.scene->find("Root of b"), nullptr);
}

}  // namespace
