// The player features of the rolling-block scene, through the real game
// headless: moves, par and stars stored under their own keys, undo and what
// it may not cross, keys, locks, the ending, settings, pause and the first
// screen. The block game's own behaviour is pinned by the other folders.

#include "boards/replay.h"

#include "app/app.h"
#include "puzzles/board_check.h"
#include "platform/json_scene_loader.h"
#include "platform/widget_layout.h"
#include "runtime/game_object.h"
#include "rolling/progress.h"
#include "shell/play_keys.h"
#include "support/scripted_run.h"
#include "support/repo_scene.h"

using namespace replay;

namespace {

int boardCount() { return static_cast<int>(check::boardFiles(kRoot / "levels" / "block").size()); }
json tracker(const json& dump) { return component(object(dump, "Canvas"), "PlayTracker"); }
int moves(const json& dump) { return tracker(dump).at("moves").get<int>(); }
bool undoable(const json& dump) {
    return component(object(dump, "Canvas/InGame/Undo"), "Button").at("interactable").get<bool>();
}
int storedInt(const json& dump, const std::string& key) {
    auto& s = dump.at("store");
    auto it = s.find(key);
    return it == s.end() || !it->is_number() ? 0 : it->get<int>();
}
std::vector<solver::Move> part(const std::vector<solver::Move>& m, std::size_t from, std::size_t to) {
    return {m.begin() + static_cast<long>(from), m.begin() + static_cast<long>(to)};
}
void key(Script& s, const char* name, int after = 4) {
    s.now(std::string("key-down ") + name);
    s.at(s.frame + 1, std::string("key-up ") + name);
    s.wait(after);
}

TEST(Stars, ByMovesAgainstPar) {
    struct Case {
        int moves, par, stars;
    };
    for (Case c : {Case{7, 7, 3}, Case{5, 7, 3}, Case{8, 7, 2}, Case{11, 7, 2}, Case{12, 7, 1}, Case{1, 1, 3},
                   Case{2, 1, 2}, Case{3, 1, 1}, Case{40, 10, 1}})
        EXPECT_EQ(play::starsFor(c.moves, c.par), c.stars) << c.moves << " against " << c.par;
    EXPECT_EQ(play::starText(2), "\u2605\u2605\u2606");
}

// Two rolls, undo, and the pose is the one after the first roll to the bit;
// then the rest of the solution finishes at par: three stars, stored.
TEST(Moves, UndoRestoresThePoseExactlyAndAFinishAtParStoresThreeStars) {
    board::Board b = loadBoard(1);
    solver::Solution sol = solver::solve(b);
    ASSERT_GE(sol.moves.size(), 3u);
    StoreFile store;
    Script s;
    enterLevel(s, 1);
    s.dump();  // 0: entered
    s.play(b, part(sol.moves, 0, 1));
    s.dump();  // 1: one roll
    s.press(sol.moves[1] == solver::Move::Up ? solver::Move::Down : solver::Move::Up, 12);
    s.dump();  // 2: a second roll, off the solution
    key(s, "U");
    s.dump();  // 3: undone
    key(s, "Backspace");
    s.dump();  // 4: undone again: back on the start
    s.play(b, sol.moves);
    s.wait(60);
    s.dump();  // 5: complete
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 6u);
    EXPECT_EQ(moves(r.dumps[0]), 0);
    EXPECT_FALSE(undoable(r.dumps[0]));
    EXPECT_EQ(moves(r.dumps[1]), 1);
    EXPECT_EQ(tracker(r.dumps[1]).at("par").get<int>(), static_cast<int>(sol.moves.size()));
    EXPECT_EQ(moves(r.dumps[2]), 2);
    EXPECT_TRUE(undoable(r.dumps[2]));
    EXPECT_EQ(text(r.dumps[2], "Canvas/InGame/Moves"), "Moves 2  \u00b7  par " + std::to_string(sol.moves.size()));
    const json& a = object(r.dumps[1], "Block");
    const json& c = object(r.dumps[3], "Block");
    for (const char* field : {"position", "rotation", "scale"}) EXPECT_EQ(a.at(field), c.at(field)) << field;
    EXPECT_EQ(moves(r.dumps[3]), 1);
    EXPECT_EQ(moves(r.dumps[4]), 0);
    EXPECT_FALSE(undoable(r.dumps[4]));
    expectOnStart(r.dumps[4], 1, "after undoing every roll");

    const json& done = r.dumps[5];
    ASSERT_TRUE(shown(done, "Canvas/LevelComplete"));
    EXPECT_EQ(text(done, "Canvas/LevelComplete/Stars"), "\u2605\u2605\u2605");
    EXPECT_EQ(text(done, "Canvas/LevelComplete/Result"),
              std::to_string(sol.moves.size()) + " moves, par " + std::to_string(sol.moves.size()) + ", best " +
                  std::to_string(sol.moves.size()));
    EXPECT_EQ(storedInt(done, "play.stars.1"), 3);
    EXPECT_EQ(storedInt(done, "play.best.1"), static_cast<int>(sol.moves.size()));
    EXPECT_EQ(stored(done, "2"), "1");
    // Every key is an unlock flag, or one of ours under "play.".
    for (auto& [k, v] : done.at("store").items())
        EXPECT_TRUE(progress::levelNumber(k).has_value() || k.rfind("play.", 0) == 0) << k;
}

// A worse finish later lowers neither the stored stars nor the best; the
// level button shows the stars.
TEST(Moves, AWorseFinishKeepsTheBestAndTheButtonShowsIt) {
    board::Board b = loadBoard(1);
    solver::Solution sol = solver::solve(b);
    StoreFile store;
    {
        Script s;
        enterLevel(s, 1);
        s.play(sol.moves, sol.effects);
        s.wait(60);
        ASSERT_EQ(run(s, store).code, 0);
    }
    Script s;
    enterLevel(s, 1);
    // Two wasted rolls (the first one and back), then the solution: par + 2, two stars.
    const solver::Move there = sol.moves[0];
    const solver::Move back = there == solver::Move::Up     ? solver::Move::Down
                              : there == solver::Move::Down ? solver::Move::Up
                              : there == solver::Move::Left ? solver::Move::Right
                                                            : solver::Move::Left;
    s.press(there, 12);
    s.press(back, 12);
    s.play(sol.moves, sol.effects);
    s.wait(60);
    s.dump();
    s.click("Canvas/LevelComplete/Levels");
    s.dump();
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(text(r.dumps[0], "Canvas/LevelComplete/Stars"), "\u2605\u2605\u2606");
    EXPECT_EQ(storedInt(r.dumps[0], "play.stars.1"), 3);
    EXPECT_EQ(storedInt(r.dumps[0], "play.best.1"), static_cast<int>(sol.moves.size()));
    EXPECT_EQ(text(r.dumps[1], "Canvas/LevelSelection/1/Stars"), "\u2605\u2605\u2605");
    EXPECT_EQ(text(r.dumps[1], "Canvas/LevelSelection/2/Stars"), "");
    EXPECT_FALSE(shown(r.dumps[1], "Canvas/LevelSelection/1/Lock"));
    EXPECT_FALSE(shown(r.dumps[1], "Canvas/LevelSelection/2/Lock"));
    EXPECT_TRUE(shown(r.dumps[1], "Canvas/LevelSelection/3/Lock"));
}

// Undo may not cross a tile effect, a fall or a restart.
TEST(Undo, StopsAtATileEffectAndARestartAndTakesBackAFall) {
    const int n = 8;  // the shrink board
    board::Board b = loadBoard(n);
    solver::Solution sol = solver::solve(b);
    std::size_t shrink = 0;
    while (shrink < sol.effects.size() && sol.effects[shrink].empty()) ++shrink;
    ASSERT_LT(shrink, sol.effects.size());
    ASSERT_GE(shrink, 1u);
    auto fall = solver::shortestTo(b, solver::Outcome::Fall);
    ASSERT_TRUE(fall);
    StoreFile store({std::to_string(n)});
    Script t;
    enterLevel(t, n);
    t.play(b, part(sol.moves, 0, shrink));
    t.dump();  // 0: plain rolls: undoable
    t.play({sol.moves[shrink]}, {sol.effects[shrink]});
    t.dump();  // 1: after the shrink
    key(t, "U");
    t.dump();  // 2: nothing undone
    t.click("Canvas/InGame/Restart");
    t.dump();  // 3
    t.play(b, *fall);
    t.wait(150);
    t.dump();  // 4: after the fall and the respawn
    key(t, "U");
    t.dump();  // 5: the falling roll taken back
    Played r = run(t, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 6u);
    EXPECT_TRUE(undoable(r.dumps[0]));
    EXPECT_EQ(moves(r.dumps[0]), static_cast<int>(shrink));
    EXPECT_EQ(moves(r.dumps[1]), static_cast<int>(shrink) + 1);
    EXPECT_FLOAT_EQ(object(r.dumps[1], "Block").at("scale")[0].get<float>(), 1.0f) << "not shrunk";
    EXPECT_FALSE(undoable(r.dumps[1]));
    EXPECT_EQ(moves(r.dumps[2]), static_cast<int>(shrink) + 1);
    EXPECT_EQ(object(r.dumps[2], "Block").at("scale"), object(r.dumps[1], "Block").at("scale"));
    EXPECT_EQ(moves(r.dumps[3]), 0);
    EXPECT_FALSE(undoable(r.dumps[3]));
    EXPECT_EQ(moves(r.dumps[4]), 0);
    EXPECT_TRUE(undoable(r.dumps[4]));
    expectOnStart(r.dumps[4], n, "after the fall");
    solver::State beforeFall = solver::startState(b);
    for (std::size_t i = 0; i + 1 < fall->size(); ++i) beforeFall = solver::step(b, beforeFall, (*fall)[i]).next;
    const Vec3 at = centreOf(b, beforeFall);
    expectNear(object(r.dumps[5], "Block").at("position"), at.x, at.y, at.z, "undone", 0.01f);
    EXPECT_EQ(moves(r.dumps[5]), static_cast<int>(fall->size()) - 1);
    EXPECT_EQ(undoable(r.dumps[5]), fall->size() > 1);
    // U on the greyed button after the shrink knocks; the one after the fall undoes.
    EXPECT_EQ(r.count("sound", "bump"), 1);
}

// A tap on the greyed Undo knocks as U does; once there is a roll to take
// back, the same tap undoes it.
TEST(Undo, ATapOnTheGreyedButtonKnocks) {
    testsupport::RepoScene built;
    std::string error;
    ASSERT_TRUE(built.build("block", error)) << error;
    Scene& scene = built.scene;
    GameObject* undo = scene.find("Canvas/InGame/Undo");
    ASSERT_TRUE(undo);
    undo->parent()->setActive(true);
    PixelRect rect;
    ASSERT_TRUE(widgetRect(*undo, 1080, 1920, rect));  // the headless screen
    const Vec2 at = rect.center();
    const std::string where = std::to_string(at.x) + " " + std::to_string(at.y);

    board::Board b = loadBoard(1);
    solver::Solution sol = solver::solve(b);
    StoreFile store;
    Script s;
    enterLevel(s, 1);
    auto tap = [&] {
        s.now("pointer-down " + where);
        s.at(s.frame + 1, "pointer-up " + where);
        s.wait(4);
    };
    tap();
    s.dump();  // 0: nothing to undo: a knock
    s.wait(30);
    s.play(b, part(sol.moves, 0, 1));
    tap();
    s.dump();  // 1: the roll undone
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_EQ(r.count("sound", "bump"), 1);
    const float home = component(object(r.dumps[1], "Canvas/InGame/Undo"), "ScreenRect").at("offset")[0].get<float>();
    EXPECT_GT(std::fabs(component(object(r.dumps[0], "Canvas/InGame/Undo"), "ScreenRect").at("offset")[0].get<float>() -
                        home),
              5.0f)
        << "the button shakes";
    EXPECT_EQ(moves(r.dumps[1]), 0);
    expectOnStart(r.dumps[1], 1, "undone");
}

// R, Escape and Enter press the buttons of the screen shown.
TEST(Keys, RestartBackOneScreenAndNext) {
    board::Board b = loadBoard(1);
    solver::Solution sol = solver::solve(b);
    StoreFile store;
    Script s;
    enterLevel(s, 1);
    s.play(b, part(sol.moves, 0, 2));
    key(s, "R");
    s.dump();  // 0: restarted
    s.play(sol.moves, sol.effects);
    s.wait(60);
    key(s, "Enter");
    s.dump();  // 1: level 2 via Next
    key(s, "Escape");
    s.dump();  // 2: the selection
    key(s, "Escape");
    s.dump();  // 3: the menu
    key(s, "Escape");
    s.dump();  // 4: asks before quitting
    key(s, "Escape");
    s.dump();  // 5: stays
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 6u);
    expectOnStart(r.dumps[0], 1, "after R");
    EXPECT_EQ(moves(r.dumps[0]), 0);
    EXPECT_TRUE(shown(r.dumps[1], "2"));
    EXPECT_EQ(text(r.dumps[1], "Canvas/InGame/Level"), "Level - 2");
    EXPECT_TRUE(shown(r.dumps[2], "Canvas/LevelSelection"));
    EXPECT_FALSE(shown(r.dumps[2], "2"));
    EXPECT_TRUE(shown(r.dumps[3], "Canvas/Menu"));
    EXPECT_FALSE(shown(r.dumps[3], "Canvas/LevelSelection"));
    EXPECT_FALSE(shown(r.dumps[3], "Canvas/InGame"));
    EXPECT_TRUE(shown(r.dumps[4], "Canvas/Quit"));
    EXPECT_FALSE(shown(r.dumps[5], "Canvas/Quit"));
    EXPECT_TRUE(shown(r.dumps[5], "Canvas/Menu"));
}

// A locked level says which levels to finish to open it, for a moment; the
// selection, later in the scene than the in-game panel, is drawn over the HUD
// that the grey press shows.
TEST(Locks, AGreyPressSaysWhatToFinishFirst) {
    StoreFile store;
    Script s;
    enterLevel(s, 3);
    s.dump();
    s.wait(200);
    s.dump();
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 2u);
    EXPECT_TRUE(shown(r.dumps[0], "Canvas/LevelSelection/Locked"));
    EXPECT_EQ(text(r.dumps[0], "Canvas/LevelSelection/Locked"), "Finish levels 1 and 2 to open level 3");
    EXPECT_TRUE(shown(r.dumps[0], "Canvas/InGame"));  // a grey press leaves the game as it was
    EXPECT_FALSE(shown(r.dumps[1], "Canvas/LevelSelection/Locked"));
    // It knocks: the clip, and what the button shows shakes (the grid holds
    // the button itself in its cell) and comes back to its place.
    EXPECT_EQ(r.count("sound", "bump"), 1);
    auto offsetX = [](const json& dump, const char* path) {
        return component(object(dump, path), "ScreenRect").at("offset")[0].get<float>();
    };
    for (const char* part : {"Canvas/LevelSelection/3/Label", "Canvas/LevelSelection/3/Lock"}) {
        SCOPED_TRACE(part);
        EXPECT_GT(std::fabs(offsetX(r.dumps[0], part) - offsetX(r.dumps[1], part)), 5.0f);
        EXPECT_EQ(offsetX(r.dumps[1], part), 0.0f);
    }
    // Panels draw in scene order: the selection comes after the in-game panel.
    testsupport::RepoScene built;
    std::string error;
    ASSERT_TRUE(built.build("block", error)) << error;
    Scene& scene = built.scene;
    std::vector<std::string> panels;
    for (GameObject* c : scene.find("Canvas")->children()) panels.push_back(c->name());
    auto at = [&](const char* name) { return std::find(panels.begin(), panels.end(), name) - panels.begin(); };
    ASSERT_FALSE(panels.empty());
    EXPECT_LT(at("InGame"), at("LevelSelection"));
}

// A board with a caption shows it for a while each time the level is entered,
// under the board's name; one without shows none. The hint button looks used
// after its press and the marks are numbered digits.
TEST(Captions, OnEveryEntryOfABoardWithOneAndTheHintLooksUsed) {
    StoreFile store({"2", "3", "4", "5"});
    Script s;
    enterLevel(s, 1);
    s.dump();  // 0: entered
    s.click("Canvas/InGame/Hint");
    s.wait(400);
    s.dump();  // 1: the caption has gone
    s.click("Canvas/InGame/Levels");
    s.click("Canvas/LevelSelection/1");
    s.dump();  // 2: in again
    s.click("Canvas/InGame/Levels");
    s.click("Canvas/LevelSelection/5");
    s.dump();  // 3: a board without a caption
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    board::Board first = loadBoard(1), fifth = loadBoard(5);
    ASSERT_FALSE(first.caption.empty());
    ASSERT_TRUE(fifth.caption.empty());
    EXPECT_TRUE(shown(r.dumps[0], "Canvas/InGame/Caption"));
    EXPECT_EQ(text(r.dumps[0], "Canvas/InGame/Caption"), first.caption);
    EXPECT_EQ(text(r.dumps[0], "Canvas/InGame/Name"), first.name);
    EXPECT_FALSE(shown(r.dumps[1], "Canvas/InGame/Caption"));
    EXPECT_TRUE(shown(r.dumps[2], "Canvas/InGame/Caption"));
    EXPECT_FALSE(shown(r.dumps[3], "Canvas/InGame/Caption"));
    EXPECT_EQ(text(r.dumps[3], "Canvas/InGame/Name"), fifth.name);
    EXPECT_EQ(text(r.dumps[3], "Canvas/InGame/Level"), "Level - 5");
    EXPECT_EQ(text(r.dumps[1], "Canvas/InGame/Hint/Label"), "Hint used");
    int segments = 0;
    for (auto& [path, o] : r.dumps[1].at("objects").items())
        if (path.rfind("1/Hints/", 0) == 0 && path.find("/Segment ") != std::string::npos) ++segments;
    EXPECT_GT(segments, 0) << "the hint marks draw no digits";
}

// After the last level, Next leads to the ending with the total stars.
TEST(Ending, AfterTheLastLevel) {
    const int n = boardCount();
    board::Board b = loadBoard(n);
    solver::Solution sol = solver::solve(b);
    StoreFile store({std::to_string(n)});
    Script s;
    enterLevel(s, n);
    s.play(sol.moves, sol.effects);
    s.wait(60);
    s.dump();  // 0: complete
    key(s, "Enter");
    s.dump();  // 1: the ending opens, its stars counting up
    s.wait(120);
    s.dump();  // 2: counted
    key(s, "Enter");
    s.dump();  // 3: back to the selection
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    EXPECT_FALSE(shown(r.dumps[0], "Canvas/LevelComplete/Next"));
    EXPECT_TRUE(shown(r.dumps[0], "Canvas/LevelComplete/ToEnding"));
    EXPECT_TRUE(shown(r.dumps[1], "Canvas/Ending"));
    EXPECT_EQ(text(r.dumps[1], "Canvas/Ending/Stars"), "\u2605 0 of " + std::to_string(3 * n));
    auto offsetY = [](const json& dump) {
        return component(object(dump, "Canvas/Ending/Stars"), "ScreenRect").at("offset").at(1).get<float>();
    };
    EXPECT_GT(offsetY(r.dumps[1]), offsetY(r.dumps[2])) << "the stars drop in";
    EXPECT_EQ(text(r.dumps[2], "Canvas/Ending/Stars"), "\u2605 3 of " + std::to_string(3 * n));
    // The store holds the flags of the last level (so the one before it is
    // finished) and of the level after it: two levels done, and the words say so.
    EXPECT_EQ(text(r.dumps[2], "Canvas/Ending/Done"), "You finished 2 of " + std::to_string(n) + " levels.");
    EXPECT_EQ(text(r.dumps[2], "Canvas/Ending/More"),
              std::to_string(3 * n - 3) + " stars still to find: play any level again to chase them.");
    EXPECT_FALSE(shown(r.dumps[3], "Canvas/Ending"));
    EXPECT_TRUE(shown(r.dumps[3], "Canvas/LevelSelection"));
}

// With reduced motion the block game holds still where it would only show
// off: the Show me ghost stands in each pose of the way in turn instead of
// rolling between them, a locked level's tap knocks with the clip alone, and
// the ending's total stands at once. With full motion the same runs move,
// so the checks can tell the two apart.
bool squareTurn(const json& rotation) {  // a quaternion of whole quarter turns
    for (const json& v : rotation) {
        const float a = std::fabs(v.get<float>());
        bool near = false;
        for (float k : {0.0f, 0.5f, 0.70710678f, 1.0f}) near = near || std::fabs(a - k) < 0.01f;
        if (!near) return false;
    }
    return true;
}

TEST(ReducedMotion, TheGhostStandsPoseToPoseALockDoesNotShakeTheEndingStandsAtOnce) {
    const int n = boardCount();
    const solver::Solution last = solver::solve(loadBoard(n));
    for (bool calm : {false, true}) {
        SCOPED_TRACE(calm ? "reduced motion" : "full motion");
        auto fill = [&](SqliteStore& store) {
            store.setString("2", "1");
            if (calm) store.setInt(play::kReducedMotionKey, 1);
        };
        testsupport::StoreFile store(fill);
        Script s;
        enterLevel(s, 3);  // locked: it knocks
        s.wait(2);
        s.dump();  // 0: mid-knock
        s.click("Canvas/LevelSelection/1");
        for (int i = 0; i < 3; ++i) s.click("Canvas/InGame/Restart");
        s.click("Canvas/InGame/ShowMe");
        for (int i = 0; i < 16; ++i) {
            s.wait(7);
            s.dump();  // 1-16: the ghost under way
        }
        Played r = run(s, store);
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 17u);
        EXPECT_EQ(r.count("sound", "bump"), 1);
        const json lockOffset = component(object(r.dumps[0], "Canvas/LevelSelection/3/Lock"), "ScreenRect").at("offset");
        EXPECT_EQ(lockOffset[0].get<float>() == 0.0f, calm) << lockOffset;
        int turning = 0, poses = 0;
        json seen;
        for (std::size_t i = 1; i < r.dumps.size(); ++i) {
            const json& ghost = object(r.dumps[i], "Ghost");
            if (!ghost.at("activeInHierarchy").get<bool>()) continue;
            turning += !squareTurn(ghost.at("rotation"));
            poses += ghost.at("position") != seen;
            seen = ghost.at("position");
        }
        EXPECT_EQ(turning == 0, calm) << turning << " dumps caught the ghost mid-roll";
        EXPECT_GE(poses, 4) << "the ghost goes along the way";
    }

    testsupport::StoreFile store([&](SqliteStore& s) {
        s.setString(std::to_string(n), "1");
        s.setInt(play::kReducedMotionKey, 1);
    });
    Script s;
    enterLevel(s, n);
    s.play(last.moves, last.effects);
    s.wait(60);
    key(s, "Enter");
    s.dump();
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 1u);
    EXPECT_EQ(text(r.dumps[0], "Canvas/Ending/Stars"), "\u2605 3 of " + std::to_string(3 * n));
}

// Retry on the complete panel (or R there) plays the finished level again
// from its start, with its name on the HUD and a fresh count of moves; the
// panel named it.
TEST(Retry, PlaysTheFinishedLevelAgain) {
    board::Board b = loadBoard(2);
    solver::Solution sol = solver::solve(b);
    StoreFile store({"2"});
    Script s;
    enterLevel(s, 2);
    s.play(sol.moves, sol.effects);
    s.wait(60);
    s.dump();  // 0: complete
    s.click("Canvas/LevelComplete/Retry");
    s.wait(2);
    s.dump();  // 1: level 2 again
    s.play(sol.moves, sol.effects);
    s.wait(60);
    s.dump();  // 2: complete again
    key(s, "R");
    s.dump();  // 3: and again, by the key
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    ASSERT_TRUE(shown(r.dumps[0], "Canvas/LevelComplete"));
    EXPECT_TRUE(shown(r.dumps[0], "Canvas/LevelComplete/Retry"));
    EXPECT_EQ(text(r.dumps[0], "Canvas/LevelComplete/Name"), b.name);
    EXPECT_EQ(text(r.dumps[0], "Canvas/LevelComplete/Number"), "2");
    const json& again = r.dumps[1];
    EXPECT_FALSE(shown(again, "Canvas/LevelComplete"));
    EXPECT_FALSE(shown(again, "Canvas/LevelSelection"));
    EXPECT_TRUE(shown(again, "Canvas/InGame"));
    EXPECT_TRUE(shown(again, "2"));
    EXPECT_FALSE(shown(again, "3"));
    expectOnStart(again, 2, "after Retry");
    EXPECT_EQ(moves(again), 0);
    EXPECT_EQ(text(again, "Canvas/InGame/Level"), "Level - 2");
    EXPECT_EQ(text(again, "Canvas/InGame/Name"), b.name);
    EXPECT_TRUE(shown(r.dumps[2], "Canvas/LevelComplete")) << "the retried level is won as before";
    EXPECT_EQ(text(r.dumps[2], "Canvas/LevelComplete/Number"), "2");
    EXPECT_TRUE(shown(r.dumps[3], "2"));
    EXPECT_FALSE(shown(r.dumps[3], "Canvas/LevelComplete"));
    expectOnStart(r.dumps[3], 2, "after R on the complete panel");
}

// Focus lost in the middle of a roll: nothing moves while paused, coming
// back leaves the panel up, and after Resume the roll ends as it would have.
TEST(Pause, HoldsARollAndShowsTheOverlay) {
    StoreFile store;
    Script s;
    enterLevel(s, 1);
    s.at(s.frame, "key-down Up");
    s.at(s.frame + 2, "key-up Up");
    s.wait(4);
    s.now("focus-lost");
    s.wait(1);
    s.dump();
    s.wait(60);
    s.now("focus-gained");
    s.wait(5);
    s.dump();
    s.click("Canvas/Paused/Resume", 20);
    s.dump();
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 3u);
    EXPECT_TRUE(shown(r.dumps[0], "Canvas/Paused"));
    EXPECT_TRUE(shown(r.dumps[1], "Canvas/Paused")) << "focus back does not resume";
    EXPECT_EQ(object(r.dumps[0], "Block").at("rotation"), object(r.dumps[1], "Block").at("rotation"));
    EXPECT_EQ(r.dumps[0].at("time"), r.dumps[1].at("time"));
    EXPECT_FALSE(component(object(r.dumps[1], "Block"), "Player").at("readyTurn").get<bool>()) << "the roll ended";
    EXPECT_FALSE(shown(r.dumps[2], "Canvas/Paused"));
    EXPECT_TRUE(component(object(r.dumps[2], "Block"), "Player").at("readyTurn").get<bool>());
    EXPECT_EQ(moves(r.dumps[2]), 1);
    EXPECT_EQ(r.count("pause", "on"), 1);
    EXPECT_EQ(r.count("pause", "off"), 1);
}

// Sound and music off, kept for the next run.
TEST(Settings, SoundAndMusicOffAcrossRuns) {
    StoreFile store;
    {
        Script s;
        s.click("Canvas/Menu/Settings");
        s.click("Canvas/Settings/Sound");
        s.click("Canvas/Settings/Music");
        s.dump();
        s.click("Canvas/Settings/Back");
        enterLevel(s, 1);
        s.press(solver::Move::Up, 12);
        Played r = run(s, store);
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(r.dumps.size(), 1u);
        EXPECT_EQ(r.count("music", "music"), 1);  // on at first
        EXPECT_EQ(r.count("music", "stop"), 1);
        EXPECT_EQ(r.count("sound", "swipe"), 0);
        EXPECT_EQ(text(r.dumps[0], "Canvas/Settings/Sound/Label"), "Sound: off");
        EXPECT_EQ(text(r.dumps[0], "Canvas/Settings/Music/Label"), "Music: off");
        EXPECT_EQ(storedInt(r.dumps[0], play::kSoundKey), 0);
    }
    Script s;
    enterLevel(s, 1);
    s.press(solver::Move::Up, 12);
    Played r = run(s, store);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.count("music", "music"), 0);
    EXPECT_EQ(r.count("sound", "swipe"), 0);
}

// The first screen lists the games of the manifest, opens one and is reached back.
TEST(Hub, ReachesTheGamesAndComesBack) {
    AppOptions options;
    options.game = "hub";
    options.frames = 100;
    std::ostringstream out, err;
    int code = testsupport::runScripted(options,
                                        "5 dump\n6 click Canvas/Hub/block\n10 dump\n12 click Canvas/Menu/Games\n16 dump\n"
                                        "17 key-down Escape\n18 key-up Escape\n20 dump\n22 click Canvas/Quit/Quit\n30 dump\n",
                                        kRoot, out, err);
    ASSERT_EQ(code, 0) << err.str();
    std::vector<json> d;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        auto a = line.find(' ');
        if (line.compare(a + 1, 5, "dump ") == 0) d.push_back(json::parse(line.substr(a + 6)));
    }
    // Quit ends the run at once: the dump of frame 30 never comes.
    ASSERT_EQ(d.size(), 4u) << out.str();
    std::ifstream manifest(kRoot / "scenes" / "games.json");
    json games = json::parse(manifest);
    for (const char* g : {"block", "paint", "classic"})
        EXPECT_EQ(shown(d[0], std::string("Canvas/Hub/") + g), games.contains(g)) << g;
    EXPECT_TRUE(shown(d[1], "Canvas/Menu"));
    EXPECT_TRUE(shown(d[2], "Canvas/Hub"));
    EXPECT_TRUE(shown(d[3], "Canvas/Quit"));
}

}  // namespace
