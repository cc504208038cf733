// What the paint game's player gets beyond its rules: Undo and Restart,
// Retry, the best finish and its stars kept across runs, the level list with
// the next board marked and the later ones locked, the rule sentences and the
// ending's totals (the par cache is held to the solver in tests/shell).

#include <gtest/gtest.h>

#include <set>

#include "puzzles/board_check.h"
#include "paint/paint_play.h"
#include "paint_replay.h"
#include "paint_world.h"
#include "runtime/game_object.h"
#include "runtime/stars.h"
#include "runtime/visual.h"
#include "runtime/widgets.h"

namespace {

using namespace tumble;
using painttest::PaintWorld;
using painttest::WorldOptions;
using paintreplay::json;
using paintreplay::Played;
using paintreplay::Script;
using paintreplay::StoreFile;
using paintsolver::Move;

// --- Undo, in a world of its own -------------------------------------------------

const std::string kPlayObjects = R"(,
    {"name": "Blast", "active": false}, {"name": "GameWin", "active": false},
    {"name": "Moves", "components": [{"type": "Text"}]},
    {"name": "Undo", "components": [{"type": "Button", "fields": {"target": "Game", "operation": "Undo"}}]},
    {"name": "Game", "components": [
      {"type": "LevelManager", "fields": {"GameWin": "GameWin", "Blast": "Blast"}},
      {"type": "PaintHud", "fields": {"moves": "Moves"}},
      {"type": "PaintPlay", "fields": {"level": 1, "undoButton": "Undo"}}]})";

std::unique_ptr<PaintWorld> level(const char* board) {
    WorldOptions o;
    o.extraObjects = kPlayObjects;
    return painttest::world(board, o);
}

void press(PaintWorld& w, Key k, int after = 15) {
    w.input.pressKey(k);
    w.frame();
    w.input.releaseKey(k);
    w.frames(after);
}

int paintLeft(PaintWorld& w) { return static_cast<int>(w.scene->findWithTag("Die").size()); }
Color floor(PaintWorld& w, const char* cell) { return w.component<Visual>(std::string("Board/Floor/") + cell)->color; }
GridCell cell(PaintWorld& w, int cube) { return w.mover()->cells()[static_cast<std::size_t>(cube)]; }

// Two cubes, each eating paint, one of them held by the edge on the second
// step: each Undo takes back one step of both, with the paint they ate and
// the floor's colour, the service's count and the HUD's; the paint put
// back is paint again, eaten by the next cube to come.
TEST(Undo, TakesBackTheLastStepOfEveryCubeAndThePaintItAte) {
    auto w = level("paint:\n1oo\n...\n2o.\n");
    auto* play = w->component<PaintPlay>("Game");
    auto* undo = w->component<Button>("Undo");
    w->frame();
    EXPECT_FALSE(undo->interactable) << "nothing to undo yet";
    press(*w, Key::D);
    press(*w, Key::D);  // cube 2 is held by the edge
    ASSERT_EQ(paintLeft(*w), 0);
    EXPECT_EQ(w->mover()->moves(), 2);
    EXPECT_EQ(cell(*w, 0), (GridCell{2, 2}));
    EXPECT_EQ(cell(*w, 1), (GridCell{1, 0}));
    EXPECT_TRUE(play->won) << "a board without paint is won";
    EXPECT_FALSE(undo->interactable) << "nothing is undone once the board is won";
    press(*w, Key::U);
    EXPECT_EQ(paintLeft(*w), 0);

    // Again, one step short of the win.
    auto v = level("paint:\n1ooo\n....\n2o..\n");
    play = v->component<PaintPlay>("Game");
    undo = v->component<Button>("Undo");
    v->frame();
    const Color plain = floor(*v, "Floor 2,2");
    press(*v, Key::D);
    press(*v, Key::D);
    ASSERT_EQ(paintLeft(*v), 1);
    EXPECT_NE(floor(*v, "Floor 2,2"), plain) << "eaten: the cube's colour";
    EXPECT_TRUE(undo->interactable);
    EXPECT_EQ(play->undoable, 2);

    press(*v, Key::U);
    EXPECT_EQ(cell(*v, 0), (GridCell{1, 2}));
    EXPECT_EQ(cell(*v, 1), (GridCell{1, 0})) << "cube 2 did not move in that step: it stays";
    testsupport::expectNear(v->object("Board/Cubes/Cube1")->position(), v->object("Board/Floor/Floor 1,2")->position() + Vec3{0, 0.5f, 0});
    EXPECT_EQ(paintLeft(*v), 2);
    EXPECT_EQ(floor(*v, "Floor 2,2"), plain);
    EXPECT_EQ(v->mover()->moves(), 1);
    EXPECT_EQ(v->component<Text>("Moves")->text, "MOVES 1");

    press(*v, Key::Backspace);
    EXPECT_EQ(cell(*v, 0), (GridCell{0, 2}));
    EXPECT_EQ(cell(*v, 1), (GridCell{0, 0}));
    EXPECT_EQ(paintLeft(*v), 4);
    EXPECT_EQ(v->component<Text>("Moves")->text, "MOVES 0");
    EXPECT_FALSE(undo->interactable);
    press(*v, Key::U);
    EXPECT_EQ(cell(*v, 0), (GridCell{0, 2})) << "nothing before the start";

    // The paint put back is eaten again, and the board is won as ever.
    for (int i = 0; i < 3; ++i) press(*v, Key::D);
    EXPECT_EQ(paintLeft(*v), 0);
    EXPECT_NE(floor(*v, "Floor 2,2"), plain);
    EXPECT_EQ(v->mover()->moves(), 3);
    EXPECT_TRUE(play->won);
    EXPECT_EQ(v->store.getInt("paint.best.1", 0), 3);
}

// An undo waits for the step under way: pressed while the cubes roll, it
// does nothing, and the step ends where it was going.
TEST(Undo, NotWhileTheCubesRoll) {
    auto w = level("paint:\n1ooo\n");
    w->frame();
    press(*w, Key::D, 0);
    press(*w, Key::U, 20);
    EXPECT_EQ(cell(*w, 0), (GridCell{1, 0}));
    EXPECT_EQ(w->mover()->moves(), 1);
    EXPECT_EQ(paintLeft(*w), 2);
}

// The service's put-back: every cube at once, at rest, or nothing.
TEST(PutBack, MovesEveryCubeOrRefusesTheWhole) {
    auto w = painttest::world("paint:\n1oo\n2o.\n");
    std::vector<CubesPutBack> heard;
    auto* listener = w->component<PaintBoardInfo>("Board");
    ASSERT_TRUE(listener);
    w->scene->events().listen<CubesPutBack>(*listener, [&](const CubesPutBack& e) { heard.push_back(e); });
    w->frame();
    CubeMovement* m = w->mover();
    const struct {
        const char* what;
        std::vector<GridCell> cells;
        bool taken;
    } cases[] = {
        {"one cell short", {{1, 1}}, false},
        {"off the floor", {{2, 1}, {2, 0}}, false},
        {"two cubes on one cell", {{1, 1}, {1, 1}}, false},
        {"two free cells", {{2, 1}, {1, 0}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = m->cells();
        EXPECT_EQ(m->putBack(c.cells, 5), c.taken);
        w->frame();
        EXPECT_EQ(m->cells(), c.taken ? c.cells : before);
        EXPECT_EQ(m->moves(), c.taken ? 5 : 0);
        EXPECT_EQ(heard.size(), c.taken ? 1u : 0u);
    }
    testsupport::expectNear(w->object("Board/Cubes/Cube1")->position(),
                            w->object("Board/Floor/Floor 2,1")->position() + Vec3{0, 0.5f, 0});
    m->Move({-1, 0, 0});
    EXPECT_FALSE(m->putBack({{0, 1}, {0, 0}}, 0)) << "not while the cubes move";
}

// --- The real game, headless -----------------------------------------------------

const json& fields(const json& dump, const std::string& path, const std::string& type) {
    static json keep;
    keep = paintreplay::component(paintreplay::object(dump, path), type);
    return keep;
}

int stored(const json& dump, const std::string& key) {
    auto& s = dump.at("store");
    auto it = s.find(key);
    return it == s.end() || !it->is_number_integer() ? 0 : it->get<int>();
}

// Restart (R or its button) puts the board back as it began; the win keeps
// the best finish and its stars, Retry plays the board again, and a worse
// finish keeps the better record.
TEST(RestartAndRetry, TheBoardFromItsStartAndTheBestKept) {
    StoreFile store;
    Script s;
    s.dump();
    s.key(Move::D);
    s.key(Move::D);
    s.dump();
    auto pressR = [&s] {
        s.now("key-down R");
        s.at(s.frame + 1, "key-up R");
        s.wait(3);
    };
    pressR();
    s.dump();
    s.keys({Move::D, Move::D});
    s.click("Canvas/Hud/Restart");
    s.dump();
    s.keys({Move::D, Move::D, Move::D, Move::D});  // par
    s.wait(60);
    pressR();  // in the win sequence: nothing
    s.wait(paintreplay::kWinFrames - 63);
    s.dump();
    s.click("Canvas/GameWin/Retry");
    s.keys({Move::D, Move::A, Move::D, Move::D, Move::D, Move::D});  // par + 2
    s.wait(paintreplay::kWinFrames);
    s.dump();
    pressR();  // on the win screen: Retry
    s.dump();
    Played r = paintreplay::run(s, store, "Level1");
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 7u);
    const json start = paintreplay::object(r.dumps.front(), "Board/Cubes/Cube1").at("position");
    r.dumps.erase(r.dumps.begin());
    EXPECT_EQ(paintreplay::text(r.dumps[0], "Canvas/Hud/Moves"), "MOVES 2");
    EXPECT_NE(paintreplay::object(r.dumps[0], "Board/Cubes/Cube1").at("position"), start);
    for (int i : {1, 2}) {
        SCOPED_TRACE(i == 1 ? "R" : "Restart");
        EXPECT_EQ(paintreplay::text(r.dumps[i], "Canvas/Hud/Moves"), "MOVES 0");
        EXPECT_EQ(fields(r.dumps[i], "Game", "LevelManager").at("TotalCube"), 4);
        EXPECT_EQ(paintreplay::object(r.dumps[i], "Board/Cubes/Cube1").at("position"), start);
    }
    EXPECT_EQ(r.count("scene", "Level1"), 5) << "the run's start, R, Restart, Retry and R on the win screen";
    EXPECT_FALSE(paintreplay::shown(r.dumps[5], "Canvas/GameWin"));
    EXPECT_EQ(paintreplay::text(r.dumps[5], "Canvas/Hud/Par"), "par 4 \u00b7 best 4");

    const json& won = r.dumps[3];
    EXPECT_EQ(paintreplay::text(won, "Canvas/GameWin/Result"), "4 moves \u00b7 par 4");
    EXPECT_EQ(paintreplay::text(won, "Canvas/GameWin/Stars"), "\u2605\u2605\u2605");
    EXPECT_EQ(stored(won, "paint.best.1"), 4);
    EXPECT_EQ(stored(won, "paint.stars.1"), 3);

    const json& again = r.dumps[4];
    EXPECT_TRUE(paintreplay::shown(again, "Canvas/GameWin"));
    EXPECT_EQ(paintreplay::text(again, "Canvas/GameWin/Result"), "6 moves \u00b7 par 4 \u00b7 best 4");
    EXPECT_EQ(paintreplay::text(again, "Canvas/GameWin/Stars"), "\u2605\u2605\u2606");
    EXPECT_EQ(stored(again, "paint.best.1"), 4);
    EXPECT_EQ(stored(again, "paint.stars.1"), 3);
    EXPECT_EQ(paintreplay::counter(again), 3) << "each win counts, as the counter always has";
}

// The list, after two boards were won in one run and the program started
// again: their stars and best against par, the next board marked, the one
// after it locked (a tap says so and loads nothing), an open one played.
TEST(LevelList, ShowsTheStoredProgressAfterARestart) {
    StoreFile store;
    Script first;
    first.click("Canvas/Play");
    first.keys({Move::D, Move::D, Move::D, Move::D});
    first.wait(paintreplay::kWinFrames);
    first.click("Canvas/GameWin/Next");
    auto two = paintreplay::solution(2).moves;
    two.insert(two.begin(), {Move::W, Move::D, Move::A});  // W is refused (no move); D and A are two
    first.keys(two);
    first.wait(paintreplay::kWinFrames);
    Played one = paintreplay::run(first, store);
    ASSERT_EQ(one.code, 0) << one.err;
    ASSERT_EQ(one.count("scene", "Level2"), 1);

    Script second;
    second.click("Canvas/Levels");
    second.dump();
    second.click("Canvas/LevelList/4");
    second.dump();
    second.now("key-down Escape");
    second.wait(3);
    second.dump();
    second.click("Canvas/Levels");
    second.click("Canvas/LevelList/2");
    second.dump();
    Played r = paintreplay::run(second, store);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.dumps.size(), 4u);
    const json& list = r.dumps[0];
    const int par2 = static_cast<int>(paintreplay::solution(2).moves.size());
    const int best2 = par2 + 2;
    const struct {
        int level;
        std::string stars, best;
        bool locked;
        std::vector<double> color;
    } buttons[] = {
        {1, "\u2605\u2605\u2605", "best 4 / 4", false, {1, 1, 1, 1}},
        {2, starText(starsFor(best2, par2)), "best " + std::to_string(best2) + " / " + std::to_string(par2), false,
         {1, 1, 1, 1}},
        {3, "", "next / " + std::to_string(paintreplay::solution(3).moves.size()), false, {1, 0.86, 0.45, 1}},
        {4, "", "", true, {0.70, 0.71, 0.74, 1}},
        {27, "", "", true, {0.70, 0.71, 0.74, 1}},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.level);
        const std::string path = "Canvas/LevelList/" + std::to_string(b.level);
        EXPECT_EQ(paintreplay::text(list, path + "/Label"), std::to_string(b.level));
        EXPECT_EQ(paintreplay::text(list, path + "/Stars"), b.stars);
        EXPECT_EQ(paintreplay::text(list, path + "/Best"), b.best);
        EXPECT_EQ(paintreplay::shown(list, path + "/Lock"), b.locked);
        const json color = fields(list, path, "Image").at("color");
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(color[i].get<double>(), b.color[i], 1e-3);
    }
    EXPECT_TRUE(paintreplay::shown(r.dumps[1], "Canvas/LevelList"));
    EXPECT_EQ(paintreplay::text(r.dumps[1], "Canvas/LevelList/Locked"), "Level 4 is locked: level 3 is the next to play");
    EXPECT_TRUE(paintreplay::shown(r.dumps[1], "Canvas/LevelList/Locked"));
    EXPECT_FALSE(paintreplay::shown(r.dumps[2], "Canvas/LevelList")) << "Escape closes the list";
    EXPECT_EQ(r.count("scene", "hub"), 0) << "... and stays on the menu";
    EXPECT_EQ(r.count("scene", "Level4"), 0);
    EXPECT_EQ(r.count("scene", "Level2"), 1);
    EXPECT_EQ(paintreplay::text(r.dumps[3], "Canvas/Hud/Par"), "par " + std::to_string(par2) + " \u00b7 best " + std::to_string(best2));
}

// --- The rules -----------------------------------------------------------------

// The first board of each idea (the first with walls, with two cubes, with
// three, with Hole cells) carries a rule sentence, and so do the two that
// first show how a held cube and a wall in front of cube 1 act; its level
// shows it, and no other level shows one.
TEST(Rules, ShownOnTheFirstBoardOfAnIdeaOnly) {
    const std::set<int> withRule = {1, 5, 7, 8, 10, 13, 18};
    const auto files = check::boardFiles(paintreplay::kRoot / "levels" / "paint");
    std::set<std::string> seen;
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(paintreplay::kRoot, registry);
    registerExpanders(loader);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        SCOPED_TRACE(files[i].filename().string());
        paint::Board b;
        std::string error;
        ASSERT_TRUE(paint::readBoardFile(files[i], files[i].filename().string(), b, error)) << error;
        std::set<std::string> ideas = {std::to_string(b.cubes.size()) + " cubes"};
        for (paint::Cell c : b.cells) {
            if (c == paint::Cell::Wall) ideas.insert("walls");
            if (c == paint::Cell::Hole || c == paint::Cell::HolePaint) ideas.insert("holes");
        }
        bool brings = false;
        for (const std::string& idea : ideas) brings = seen.insert(idea).second || brings;
        if (brings) {
            EXPECT_TRUE(withRule.count(n)) << "brings a new idea without a rule";
        }
        EXPECT_EQ(!b.rule.empty(), withRule.count(n) == 1);
        EXPECT_LE(b.rule.size(), 110u) << "one sentence, three lines at most";

        Scene scene;
        scene.beginLoad();
        ASSERT_TRUE(loader.build(scene, "Level" + std::to_string(n), error)) << error;
        scene.endLoad();
        scene.frame(1.0f / 60);
        EXPECT_EQ(scene.find("Canvas/Hud/Rule")->activeSelf(), !b.rule.empty());
        EXPECT_EQ(scene.find("Canvas/Hud/Rule/Text")->getComponent<Text>()->text, b.rule);
    }
}

// --- The ending ------------------------------------------------------------------

// After the last board: the totals of the stored records, the stars counting
// up, and "All levels done!" only for a player who has finished every board.
TEST(Ending, ItsTotalsAndTitleAreTrue) {
    const int last = paintreplay::boardCount();
    const struct {
        const char* what;
        int firstRecord;  // boards firstRecord .. last - 1 hold a record of `stars` beforehand
        int stars;
        std::string title, totals;
        bool reducedMotion = false;
    } cases[] = {
        {"every board done", 1, 2, "All levels done!",
         std::to_string(last) + " of " + std::to_string(last) + " boards done \u00b7 " +
             std::to_string(2 * (last - 1) + 3) + " of " + std::to_string(3 * last) + " \u2605"},
        {"boards 1 and 2 never won", 3, 1, "That was the last level!",
         std::to_string(last - 2) + " of " + std::to_string(last) + " boards done \u00b7 " +
             std::to_string(last - 3 + 3) + " of " + std::to_string(3 * last) + " \u2605"},
        {"every board done, with reduced motion", 1, 2, "All levels done!",
         std::to_string(last) + " of " + std::to_string(last) + " boards done \u00b7 " +
             std::to_string(2 * (last - 1) + 3) + " of " + std::to_string(3 * last) + " \u2605",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::StoreFile store([&](SqliteStore& s) {
            s.setInt("Level", last);
            if (c.reducedMotion) s.setInt("play.reducedMotion", 1);
            for (int n = c.firstRecord; n < last; ++n) {
                s.setInt(paint::bestKey(n), 99);
                s.setInt(paint::starsKey(n), c.stars);
            }
        });
        Script s;
        s.keys(paintreplay::solution(last).moves);
        s.wait(paintreplay::kWinFrames);
        s.dump();
        s.wait(static_cast<int>(PaintEnding::kCountSeconds * 60) + 10);
        s.dump();
        Played r = testsupport::runScript(s, store, "paint", paintreplay::kRoot, "Level" + std::to_string(last));
        ASSERT_EQ(r.code, 0) << r.err;
        // The stars count up from nought as the ending comes in, and the
        // title dances; with reduced motion both stand still.
        const std::string early = paintreplay::text(r.dumps.at(0), "Canvas/GameWin/AllDone/Totals");
        EXPECT_EQ(early == c.totals, c.reducedMotion);
        EXPECT_EQ(early.substr(0, early.find(" \u00b7 ")), c.totals.substr(0, c.totals.find(" \u00b7 ")));
        const json& end = r.dumps.at(1);
        for (const json& d : r.dumps) {
            const json offset = fields(d, "Canvas/GameWin/AllDone/Dance", "ScreenRect").at("offset");
            EXPECT_EQ(offset == json::array({0, 420, 0}), c.reducedMotion) << offset;
        }
        ASSERT_TRUE(paintreplay::shown(end, "Canvas/GameWin/AllDone"));
        EXPECT_FALSE(paintreplay::shown(end, "Canvas/GameWin/Next"));
        EXPECT_EQ(paintreplay::text(end, "Canvas/GameWin/AllDone/Dance/Text"), c.title);
        EXPECT_EQ(paintreplay::text(end, "Canvas/GameWin/AllDone/Totals"), c.totals);
        EXPECT_TRUE(paintreplay::shown(end, "Canvas/GameWin/AllDone/Thanks"));
    }
}

}  // namespace

namespace {

// Levels, as the pause panel calls it in a level: the menu opens on the
// level list, once; the next visit of the menu opens on the menu.
TEST(LevelList, LevelsInALevelOpensTheMenuOnTheList) {
    testsupport::TestWorld w;
    TypeRegistry registry;
    registerAllTypes(registry);
    JsonSceneLoader loader(paintreplay::kRoot, registry);
    registerExpanders(loader);
    GameManifest manifest;
    std::string error;
    ASSERT_TRUE(loadManifest(paintreplay::kRoot, "paint", manifest, error)) << error;
    w.scene->setGame(manifest, &loader);
    ASSERT_TRUE(w.scene->loadNow("Level2", error)) << error;
    w.frame();
    auto* play = w.scene->find("Game")->getComponent<PaintPlay>();
    ASSERT_TRUE(play);
    play->Levels();
    w.frames(2);
    ASSERT_EQ(w.scene->name(), "Menu");
    EXPECT_TRUE(w.scene->find("Canvas/LevelList")->activeSelf());
    EXPECT_FALSE(w.scene->find("MenuKeys")->activeSelf()) << "Escape closes the list, not the menu";

    w.scene->requestLoad("Menu");
    w.frames(2);
    EXPECT_FALSE(w.scene->find("Canvas/LevelList")->activeSelf());
    EXPECT_TRUE(w.scene->find("MenuKeys")->activeSelf());
}

}  // namespace
