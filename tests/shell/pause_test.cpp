// The pause panel and the shared settings in every game, through the real
// game headless: each way of pausing, what a paused game does (nothing), each
// button of the panel, Escape and P, and settings kept across runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "paint/extras.h"
#include "runtime/game_object.h"
#include "runtime/tweens.h"
#include "shell/play_keys.h"
#include "support/headless_replay.h"

using nlohmann::json;
using testsupport::component;
using testsupport::object;
using testsupport::Played;
using testsupport::shown;
using testsupport::text;

namespace {

class Script : public testsupport::ScriptLines {
public:
    Script() : ScriptLines(10) {}
    void click(const std::string& path, int after = 3) {
        now("click " + path);
        frame += after;
    }
    void key(const std::string& name, int after = 4) {
        now("key-down " + name);
        at(frame + 2, "key-up " + name);
        frame += after;
    }
    void dump() {
        now("dump");
        frame += 2;
    }
};

Played run(const Script& s, const testsupport::StoreFile& store, const std::string& game) {
    return testsupport::runScript(s, store, game, testsupport::kRepoRoot);
}

// How each game is entered from its first screen, its pause button, and a
// move that changes the game (so a restart shows).
struct Game {
    std::string name;
    std::vector<std::string> enter;  // buttons, in order
    std::string pauseButton;
    std::string move;  // a key that moves the block or the cubes
    std::string played;  // a panel shown in play
};

const Game kGames[] = {
    {"block", {"Canvas/Menu/Play", "Canvas/LevelSelection/1"}, "Canvas/InGame/Pause", "Up", "Canvas/InGame"},
    {"paint", {"Canvas/Play"}, "Canvas/Hud/Pause", "D", "Canvas/Hud"},
    {"classic", {"Canvas/Start/Button", "Canvas/Start/Continue/Button"}, "Canvas/Hud/Pause", "Right", "Canvas/Hud"},
};

void enter(Script& s, const Game& g) {
    for (const std::string& b : g.enter) s.click(b, 5);
}

int count(const Played& r, const std::string& kind, const std::string& what) { return r.count(kind, what); }

// Pausing by P, by the on-screen button and by losing the focus: the panel
// shows with every button, nothing of the game moves, and Escape resumes;
// P pauses and resumes again.
TEST(Pause, EachWayPausesEveryGameAndEscapeOrPResumes) {
    for (const Game& g : kGames) {
        for (const std::string way : {"key P", "button", "focus-lost"}) {
            SCOPED_TRACE(g.name + " by " + way);
            testsupport::StoreFile store;
            Script s;
            enter(s, g);
            // Start a move, so something is under way when the pause comes.
            s.at(s.frame, "key-down " + g.move);
            s.at(s.frame + 2, "key-up " + g.move);
            s.wait(3);
            if (way == "key P") {
                s.key("P", 3);
            } else if (way == "button") {
                s.click(g.pauseButton);
            } else {
                s.now("focus-lost");
                s.wait(3);
            }
            s.dump();  // 0: paused
            s.wait(40);
            s.dump();  // 1: still paused, later
            s.key("Escape", 5);
            s.dump();  // 2: resumed
            s.key("P", 5);
            s.dump();  // 3: paused by P
            s.key("P", 5);
            s.dump();  // 4: resumed by P
            Played r = run(s, store, g.name);
            ASSERT_EQ(r.code, 0) << r.err;
            ASSERT_EQ(r.dumps.size(), 5u);
            for (const char* b : {"Resume", "Restart", "Levels", "Settings", "Home"})
                EXPECT_TRUE(shown(r.dumps[0], std::string("Canvas/Paused/") + b)) << b;
            EXPECT_EQ(r.dumps[0].at("time"), r.dumps[1].at("time")) << "game time stood still";
            EXPECT_EQ(r.dumps[0].at("objects"), r.dumps[1].at("objects")) << "nothing moved";
            EXPECT_FALSE(shown(r.dumps[2], "Canvas/Paused"));
            EXPECT_GT(r.dumps[2].at("time").get<double>(), r.dumps[1].at("time").get<double>());
            EXPECT_TRUE(shown(r.dumps[3], "Canvas/Paused"));
            EXPECT_FALSE(shown(r.dumps[4], "Canvas/Paused"));
            EXPECT_EQ(count(r, "pause", "on"), 2);
            EXPECT_EQ(count(r, "pause", "off"), 2);
        }
    }
}

// Each button of the panel, in each game: it resumes and goes where it says.
TEST(Pause, EachButtonGoesWhereItSaysInEveryGame) {
    struct Case {
        std::string game, button;
        std::string scene;  // the scene the run is in at the end ...
        int loads;          // ... and how often it was loaded
        std::string shows;  // a panel shown after it
    };
    const Case cases[] = {
        {"block", "Resume", "block", 1, "Canvas/InGame"},
        {"block", "Restart", "block", 1, "Canvas/InGame"},
        {"block", "Levels", "block", 1, "Canvas/LevelSelection"},
        {"block", "Home", "hub", 1, "Canvas/Hub"},
        {"paint", "Resume", "Level1", 1, "Canvas/Hud"},
        {"paint", "Restart", "Level1", 2, "Canvas/Hud"},
        {"paint", "Levels", "Menu", 2, "Canvas/LevelList"},
        {"paint", "Home", "hub", 1, "Canvas/Hub"},
        {"classic", "Resume", "classic", 1, "Canvas/Hud"},
        {"classic", "Restart", "classic", 1, "Canvas/Hud"},
        {"classic", "Levels", "classic", 1, "Canvas/Courses"},
        {"classic", "Home", "hub", 1, "Canvas/Hub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game + ": " + c.button);
        const Game& g = *std::find_if(std::begin(kGames), std::end(kGames), [&](const Game& x) { return x.name == c.game; });
        testsupport::StoreFile store;
        Script s;
        enter(s, g);
        s.dump();  // 0: entered
        s.key(g.move, 70);
        s.dump();  // 1: moved
        s.click(g.pauseButton);
        s.click("Canvas/Paused/" + c.button, 8);
        s.dump();  // 2: after the button
        Played r = run(s, store, c.game);
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 3u);
        EXPECT_EQ(count(r, "pause", "off"), 1) << "the button resumed";
        EXPECT_FALSE(shown(r.dumps[2], "Canvas/Paused"));
        EXPECT_TRUE(shown(r.dumps[2], c.shows));
        EXPECT_EQ(count(r, "scene", c.scene), c.loads);
        std::string last = r.out.substr(r.out.rfind(" scene ") + 7);
        EXPECT_EQ(last.substr(0, last.find('\n')), c.scene) << "the scene loaded last";
        if (c.game == "block" && c.scene == "block") {
            const json& before = object(r.dumps[0], "Block");
            const json& moved = object(r.dumps[1], "Block");
            const json& after = object(r.dumps[2], "Block");
            ASSERT_NE(before.at("position"), moved.at("position")) << "the roll moved the block";
            if (c.button == "Restart") {
                EXPECT_EQ(after.at("position"), before.at("position")) << "back on the start";
                EXPECT_EQ(component(object(r.dumps[2], "Canvas"), "PlayTracker").at("moves"), 0);
            }
            if (c.button == "Resume") {
                EXPECT_EQ(after.at("position"), moved.at("position"));
            }
        }
    }
}

// Off the screen of play (a menu, the classic start panel) P and the button
// do not pause; losing the focus does, with no Restart or Levels to offer.
TEST(Pause, OffPlayOnlyFocusLossPausesAndThePanelOffersNoRestart) {
    for (const char* game : {"block", "paint", "classic"}) {
        SCOPED_TRACE(game);
        testsupport::StoreFile store;
        Script s;
        s.key("P", 5);
        s.dump();  // 0
        s.now("focus-lost");
        s.wait(3);
        s.dump();  // 1
        Played r = run(s, store, game);
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 2u);
        EXPECT_FALSE(shown(r.dumps[0], "Canvas/Paused"));
        EXPECT_EQ(count(r, "pause", "on"), 1);
        EXPECT_TRUE(shown(r.dumps[1], "Canvas/Paused"));
        EXPECT_TRUE(shown(r.dumps[1], "Canvas/Paused/Resume"));
        EXPECT_TRUE(shown(r.dumps[1], "Canvas/Paused/Home"));
        EXPECT_FALSE(shown(r.dumps[1], "Canvas/Paused/Restart"));
        EXPECT_FALSE(shown(r.dumps[1], "Canvas/Paused/Levels"));
    }
    // The classic game's pause button shows only while a course is in play.
    testsupport::StoreFile store;
    Script s;
    s.dump();
    enter(s, kGames[2]);
    s.dump();
    Played r = run(s, store, "classic");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_FALSE(shown(r.dumps[0], "Canvas/Hud/Pause"));
    EXPECT_TRUE(shown(r.dumps[1], "Canvas/Hud/Pause"));
}

// Escape in play, not paused, goes back one screen in every game.
TEST(Pause, EscapeInPlayGoesBackOneScreen) {
    struct Case {
        std::string game, scene, shows;
    } const cases[] = {
        {"block", "block", "Canvas/LevelSelection"},
        {"paint", "Menu", "Canvas/Play"},
        {"classic", "classic", "Canvas/Courses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        const Game& g = *std::find_if(std::begin(kGames), std::end(kGames), [&](const Game& x) { return x.name == c.game; });
        testsupport::StoreFile store;
        Script s;
        enter(s, g);
        s.key("Escape", 6);
        s.dump();
        Played r = run(s, store, c.game);
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 1u);
        EXPECT_EQ(count(r, "pause", "on"), 0);
        EXPECT_TRUE(shown(r.dumps[0], c.shows));
        std::string last = r.out.substr(r.out.rfind(" scene ") + 7);
        EXPECT_EQ(last.substr(0, last.find('\n')), c.scene);
    }
}

// Settings from the pause panel of one game hold in another game and in the
// rolling-block menu's own settings, after the program starts again; Escape
// closes them first, then resumes.
TEST(Settings, ChosenOnAPausePanelHoldAcrossGamesAndRuns) {
    testsupport::StoreFile store;
    {
        Script s;
        enter(s, kGames[1]);
        s.click("Canvas/Hud/Pause");
        s.click("Canvas/Paused/Settings");
        s.click("Canvas/Settings/Sound");
        s.click("Canvas/Settings/Motion");
        s.click("Canvas/Settings/HintsTouch");
        s.dump();  // 0
        s.key("Escape", 5);
        s.dump();  // 1: settings closed, still paused
        s.key("Escape", 5);
        s.dump();  // 2: resumed
        Played r = run(s, store, "paint");
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 3u);
        EXPECT_TRUE(shown(r.dumps[0], "Canvas/Settings"));
        EXPECT_EQ(text(r.dumps[0], "Canvas/Settings/Motion/Label"), "Reduced motion: on");
        EXPECT_EQ(text(r.dumps[0], "Canvas/Settings/HintsTouch/Label"), "\u2713 Touch");
        EXPECT_EQ(text(r.dumps[0], "Canvas/Settings/HintsAuto/Label"), "Automatic");
        EXPECT_FALSE(shown(r.dumps[1], "Canvas/Settings"));
        EXPECT_TRUE(shown(r.dumps[1], "Canvas/Paused"));
        EXPECT_FALSE(shown(r.dumps[2], "Canvas/Paused"));
        const json& kept = r.dumps[2].at("store");
        EXPECT_EQ(kept.at(tumble::play::kSoundKey), 0);
        EXPECT_EQ(kept.at(tumble::play::kReducedMotionKey), 1);
        EXPECT_EQ(kept.at(tumble::play::kHintsKey), "touch");
    }
    struct Where {
        std::string game;
        std::vector<std::string> open;
    };
    for (const Where& w : {Where{"classic", {"Canvas/Start/Button", "Canvas/Start/Continue/Button", "Canvas/Hud/Pause",
                                             "Canvas/Paused/Settings"}},
                           Where{"block", {"Canvas/Menu/Settings"}}}) {
        SCOPED_TRACE(w.game);
        Script s;
        for (const std::string& b : w.open) s.click(b, 5);
        s.dump();
        s.click("Canvas/Settings/HintsKeys");
        s.click("Canvas/Settings/Motion");
        s.dump();
        Played r = run(s, store, w.game);
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 2u);
        EXPECT_EQ(text(r.dumps[0], "Canvas/Settings/Sound/Label"), "Sound: off");
        EXPECT_EQ(text(r.dumps[0], "Canvas/Settings/Motion/Label"), "Reduced motion: on");
        EXPECT_EQ(text(r.dumps[0], "Canvas/Settings/HintsTouch/Label"), "\u2713 Touch");
        EXPECT_EQ(text(r.dumps[1], "Canvas/Settings/HintsKeys/Label"), "\u2713 Keys");
        EXPECT_EQ(text(r.dumps[1], "Canvas/Settings/HintsTouch/Label"), "Touch");
        EXPECT_EQ(text(r.dumps[1], "Canvas/Settings/Motion/Label"), "Reduced motion: off");
        // Put back for the next game's run.
        Script back;
        for (const std::string& b : w.open) back.click(b, 5);
        back.click("Canvas/Settings/HintsTouch");
        back.click("Canvas/Settings/Motion");
        ASSERT_EQ(run(back, store, w.game).code, 0);
    }
}

// The paint game's confetti flies out and shrinks away, or with reduced
// motion stays away.
TEST(ReducedMotion, ThePaintConfettiStaysAwayInsteadOfFlying) {
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "reduced motion" : "full motion");
        tumble::Tweener tweens;
        tumble::Services services;
        services.tweens = &tweens;
        tumble::Scene scene(services);
        scene.setReducedMotion(calm);
        tumble::GameObject* blast = scene.createObject("Blast");
        blast->setActive(false);
        blast->addComponent<tumble::Burst>();
        tumble::GameObject* piece = scene.createObject("Piece", blast);
        piece->setPosition({0.3f, 0, 0});
        blast->setActive(true);  // the win shows it
        for (int i = 0; i < 30; ++i) scene.frame(1 / 60.f);
        EXPECT_EQ(piece->activeInHierarchy(), !calm);
        EXPECT_EQ(piece->position().x > 0.5f, !calm) << "flown out";
    }
}

}  // namespace
