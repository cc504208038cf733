// Paint tiles, the level's win sequence and the menu's components.

#include <gtest/gtest.h>

#include <limits>

#include "paint/level_manager.h"
#include "paint/menu_manager.h"
#include "paint_world.h"
#include "runtime/game_object.h"
#include "runtime/widgets.h"

using namespace painttest;

namespace {

// Runs small paint boards frame by frame and checks what the level and menu components make of
// them: the paint still counted, the win sequence, the stored level, the scene requests and the
// demonstration's moves. The builders append objects to a board, write the stored level and only
// then load, so the components find it there. The tests press keys or run frames, then read
// components, the store and the trace. Scene requests are read from the log, because a name
// outside the manifest is refused there and the world stays where it is.
const std::string kLevelObjects =
    R"(, {"name": "Blast", "active": false}, {"name": "GameWin", "active": false},
       {"name": "Game", "components": [{"type": "LevelManager", "fields": {"GameWin": "GameWin", "Blast": "Blast"}}]})";

// A stored level of 0 leaves the store without one, so the components fall back on their own
// default.
std::unique_ptr<PaintWorld> level(const char* board, int stored = 0) {
    WorldOptions o;
    o.extraObjects = kLevelObjects;
    o.manifest = {"Menu", "Level1"};
    auto w = std::make_unique<PaintWorld>(board, o);
    if (stored) w->store.setInt("Level", stored);
    std::string error;
    EXPECT_TRUE(w->load(error)) << error;
    return w;
}

// Holds the key for one frame and runs 15 more, about 0.27 s in all. Callers read the paint count
// straight afterwards, so the roll must be over by then.
void step(PaintWorld& w, Key k) {
    w.input.pressKey(k);
    w.frame();
    w.input.releaseKey(k);
    w.frames(15);
}

int count(const std::vector<std::string>& lines, const std::string& text) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

TEST(Win, CountsActivePaintEveryFrameAndRunsTheSequenceOnceOnItsTimeline) {
    auto w = level("paint:\n1oo\n");
    auto* game = w->component<LevelManager>("Game");
    w->frame();
    EXPECT_EQ(game->TotalCube, 2);
    EXPECT_FALSE(game->Win);
    step(*w, Key::D);
    EXPECT_EQ(game->TotalCube, 1);
    // Pressed by hand, because the 15 extra frames in step() would run past the frame in which the
    // count reaches 0, and the times below are measured from that frame.
    w->input.pressKey(Key::D);
    w->frame();
    w->input.releaseKey(Key::D);
    int frames = 0;
    while (game->TotalCube > 0 && frames++ < 60) w->frame();
    ASSERT_EQ(game->TotalCube, 0);
    const double won = w->scene->time();
    // In the frame the count reaches 0: the effect, the flag and the counter.
    EXPECT_TRUE(game->Win);
    EXPECT_TRUE(w->object("Blast")->activeSelf());
    EXPECT_EQ(game->CurrentLevel, 1);
    EXPECT_EQ(game->NextLevel, 2);
    EXPECT_EQ(w->store.getInt("Level", 0), 2);
    EXPECT_FALSE(w->object("GameWin")->activeSelf());

    // -1 means not seen yet, so each time is taken once, at the first frame that shows the event.
    // 200 frames are about 3.3 s, which passes the later event at 2.5 s.
    double advertAt = -1, screenAt = -1;
    for (int i = 0; i < 200; ++i) {
        w->frame();
        if (advertAt < 0 && count(w->lines("ad"), "interstitial") == 1) advertAt = w->scene->time() - won;
        if (screenAt < 0 && w->object("GameWin")->activeSelf()) screenAt = w->scene->time() - won;
    }
    // A frame is about 0.0167 s and events are only seen after a frame, so this allows a little
    // over one frame and the screen a little over two.
    EXPECT_NEAR(advertAt, 1.5, 0.02);
    EXPECT_NEAR(screenAt, 2.5, 0.04);
    EXPECT_EQ(count(w->lines("ad"), "interstitial"), 1);
    EXPECT_EQ(w->store.getInt("Level", 0), 2) << "the counter went up once";

    // Paint that appears after the win does not reopen the level.
    GameObject* extra = w->scene->createObject("Late");
    extra->setTag("Die");
    w->frames(200);
    EXPECT_EQ(game->TotalCube, 1);
    EXPECT_TRUE(game->Win);
    EXPECT_EQ(count(w->lines("ad"), "interstitial"), 1);
}

TEST(Win, InactivePaintDoesNotHoldTheWinOffAndOtherTagsStay) {
    auto w = level("paint:\n1hoo\n");
    for (GameObject* paint : w->scene->findWithTag("Die")) paint->setActive(false);
    w->frame();
    auto* game = w->component<LevelManager>("Game");
    EXPECT_TRUE(game->Win) << "won in the first frame";
    step(*w, Key::D);
    EXPECT_NE(w->object("Board/Floor/Floor 1,0/Hole"), nullptr) << "the cube left the \"Hole\" cell in place";
}

TEST(Win, TheCounterGoesUpFromWhatTheStoreHoldsAndPlayNextNamesIt) {
    constexpr int kLargest = std::numeric_limits<int>::max();
    // 0 leaves the store empty, which counts as level 1 and gives 2; 5 gives 6; the largest int
    // has no successor and stays.
    for (int stored : {0, 5, kLargest}) {
        SCOPED_TRACE(stored);
        auto w = level("paint:\n1o\n", stored);
        step(*w, Key::D);
        auto* game = w->component<LevelManager>("Game");
        ASSERT_TRUE(game->Win);
        // The largest int stays: the counter never wraps to a negative level.
        const int next = stored == kLargest ? kLargest : stored ? stored + 1 : 2;
        EXPECT_EQ(w->store.getInt("Level", 0), next);
        // The board's one paint tile is gone after one step, so the win has already stored the new
        // level. With 5 stored before, the request must name 'Level6'.
        game->playNext();
        game->GoHome();
        auto logs = w->lines("log");
        // Neither scene is in this test's list, so the scene says which it was asked for.
        EXPECT_EQ(count(logs, "scene 'Level" + std::to_string(next) + "' is not in this game's scene list; staying in 'Level1'"), 1);
        EXPECT_EQ(count(logs, "scene 'Menu' is not in this game's scene list; staying in 'Level1'"), 0) << "Menu is";
    }
}

// Starts with a comma because it follows the board's own entry in the object list. The object
// named 7 shows that LevelName writes its object's name into its child's Text.
const std::string kMenuObjects = R"(,
    {"name": "Label", "components": [{"type": "Text"}]},
    {"name": "Menu", "components": [{"type": "MenuManager", "fields": {"Level": "Label",
        "RateGameUrl": "https://rate.example/", "MoreGamesUrl": "https://more.example/",
        "PrivacyGameUrl": "https://privacy.example/"}}]},
    {"name": "7", "components": [{"type": "LevelName"}], "children": [{"name": "Caption", "components": [{"type": "Text"}]}]},
    {"name": "Demo", "components": [{"type": "MenuPlayer"}]})";

std::unique_ptr<PaintWorld> menu(const char* board, bool recording, int stored = 0) {
    WorldOptions o;
    o.extraObjects = kMenuObjects;
    o.recording = recording;
    o.input = false;
    // With nothing stored, Play() asks for Level1. It must not be in this list, since only a
    // refused request leaves the log line that the test counts.
    o.manifest = {"Menu"};
    auto w = std::make_unique<PaintWorld>(board, o);
    if (stored) w->store.setInt("Level", stored);
    std::string error;
    EXPECT_TRUE(w->load(error)) << error;
    return w;
}

TEST(Menu, ShowsAndPlaysTheStoredLevelAndOpensItsLinks) {
    for (int stored : {0, 4}) {
        SCOPED_TRACE(stored);
        auto w = menu("paint:\no1\n", true, stored);
        w->frame();
        const int shown = stored ? stored : 1;
        EXPECT_EQ(w->component<Text>("Label")->text, "LEVEL " + std::to_string(shown));
        EXPECT_EQ(w->component<Text>("7/Caption")->text, "7");
        auto* m = w->component<MenuManager>("Menu");
        m->Play();
        m->RateUs();
        m->MoreGames();
        m->Privacy();
        EXPECT_EQ(count(w->lines("log"), "scene 'Level" + std::to_string(shown) +
                                             "' is not in this game's scene list; staying in 'Level1'"),
                  1);
        EXPECT_EQ(w->lines("link"),
                  (std::vector<std::string>{"https://rate.example/", "https://more.example/", "https://privacy.example/"}));
    }
}

TEST(Menu, TheDemonstrationAsksInPairsAtEverySwitch) {
    auto w = menu("paint:\no1\n", true);
    const double start = w->scene->time();
    std::vector<std::pair<int, Vec3>> calls;  // whole seconds after the first frame, direction
    for (int i = 0; i < 250; ++i) w->frame();
    for (const MoveCall& c : w->recorder()->calls)
        calls.push_back({static_cast<int>(c.frame / 60), c.direction});
    (void)start;
    const Vec3 left{-1, 0, 0}, back{0, 0, -1};
    // At a switch the old direction is asked for once more and then the new one: the pair at 1 s
    // is left, back and the pair at 2 s is back, left.
    const std::vector<std::pair<int, Vec3>> expected = {
        {0, left}, {1, left}, {1, back}, {2, back}, {2, left}, {3, left}, {3, back},
        {4, back}, {4, left}};
    ASSERT_GE(calls.size(), expected.size());
    calls.resize(expected.size());
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(w->component<MenuPlayer>("Demo")->startMe);
    // Each pair is asked in one frame.
    const auto& raw = w->recorder()->calls;
    EXPECT_EQ(raw[1].frame, raw[2].frame);
    EXPECT_EQ(raw[3].frame, raw[4].frame);
}

TEST(Menu, WithLeftBlockedTheCubeStepsBackOncePerSecondFromTheFirstSecond) {
    // The first text line is the row with the highest z, so the cube starts at z = 4 with four
    // cells to go. In each pair left is refused and back is taken, which gives one step at 1, 2, 3
    // and 4 s.
    auto w = menu("paint:\n1\no\no\no\no\n", false);
    auto at = [&](double seconds) {
        while (w->scene->time() < seconds) w->frame();
    };
    at(0.5);
    EXPECT_EQ(w->mover()->moves(), 0);
    EXPECT_EQ(w->mover()->cells(), (std::vector<GridCell>{{0, 4}}));
    at(1.5);
    EXPECT_EQ(w->mover()->cells(), (std::vector<GridCell>{{0, 3}}));
    at(4.5);
    EXPECT_EQ(w->mover()->cells(), (std::vector<GridCell>{{0, 0}}));
    EXPECT_EQ(w->mover()->moves(), 4);
}

TEST(Menu, OnAWrappingBoardTheDemonstrationNeverStops) {
    WorldOptions o;
    o.extraObjects = R"(, {"name": "Demo", "components": [{"type": "MenuPlayer"}]})";
    o.input = false;
    o.wrap = true;
    // The cube starts at x = 1 in the row z = 0, so without wrapping it could go one cell left and
    // none back. With wrapping, a step at each switch makes at least 20 in 20.5 s.
    auto w = std::make_unique<PaintWorld>("paint:\nooo\nooo\no1o\n", o);
    std::string error;
    ASSERT_TRUE(w->load(error)) << error;
    while (w->scene->time() < 20.5) w->frame();
    EXPECT_GE(w->mover()->moves(), 20) << "a step every second";
}

TEST(SceneChecks, AnUnsetRequiredReferenceStopsTheLoadNamingIt) {
    struct Case {
        std::string objects, message;
    };
    // In the second case Blast points at Game itself so that it resolves, which leaves GameWin as
    // the field to be named. The nested object M shows that the message gives the whole path.
    const Case cases[] = {
        {R"(, {"name": "Pad", "components": [{"type": "NewInput"}]})",
         "test.json: object 'Pad': component 'NewInput': field '_detect2': must name an object with a Detect2 component"},
        {R"(, {"name": "Game", "components": [{"type": "LevelManager", "fields": {"Blast": "Game"}}]})",
         "test.json: object 'Game': component 'LevelManager': field 'GameWin': must name an object"},
        {R"(, {"name": "Menu", "children": [{"name": "M", "components": [{"type": "MenuManager"}]}]})",
         "test.json: object 'Menu/M': component 'MenuManager': field 'Level': must name an object with a Text component"},
    };
    for (const Case& c : cases) {
        WorldOptions o;
        o.extraObjects = c.objects;
        PaintWorld w("paint:\n1o\n", o);
        std::string error;
        EXPECT_FALSE(w.load(error));
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
