// The paint game's events (paint/paint_events.h): who says what, in which
// frame and phase, in which order, and the HUD and the floor trail that
// listen to them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint/extras.h"
#include "paint/level_manager.h"
#include "paint/paint_events.h"
#include "paint/paint_expander.h"
#include "paint_world.h"
#include "runtime/game_object.h"
#include "runtime/visual.h"
#include "runtime/widgets.h"

using namespace painttest;

namespace {

const std::string kLevelObjects =
    R"(, {"name": "Blast", "active": false}, {"name": "GameWin", "active": false},
       {"name": "Moves", "components": [{"type": "Text", "fields": {"text": "as authored"}}]},
       {"name": "Game", "components": [{"type": "LevelManager", "fields": {"GameWin": "GameWin", "Blast": "Blast"}},
                                       {"type": "PaintHud", "fields": {"moves": "Moves"}}]})";

// Only listens.
class Ear : public Component {
public:
    static const TypeInfo& typeInfo() {
        static const TypeInfo info = TypeInfo::describe<Ear>("Ear");
        return info;
    }
    const TypeInfo& type() const override { return typeInfo(); }
};

std::string axes(Vec3 v) {
    return std::to_string(static_cast<int>(v.x)) + "," + std::to_string(static_cast<int>(v.y)) + "," +
           std::to_string(static_cast<int>(v.z));
}

struct Heard {
    std::int64_t frame;
    std::string what;
};

// A level world whose Ear journals every paint event with the frame it is heard in.
struct Journal {
    explicit Journal(const char* board) {
        WorldOptions o;
        o.extraObjects = kLevelObjects;
        w = std::make_unique<PaintWorld>(board, o);
        std::string error;
        EXPECT_TRUE(w->load(error)) << error;
        Ear* ear = w->scene->createObject("Ear")->addComponent<Ear>();
        EventBus& events = w->scene->events();
        events.listen<paint::CubesMoved>(*ear, [this](const paint::CubesMoved& e) {
            say("moved " + axes(e.direction) + ": " + std::to_string(e.moved) + " cubes, move " +
                std::to_string(e.moves));
        });
        events.listen<paint::CubesBlocked>(*ear, [this](const paint::CubesBlocked& e) {
            say("blocked " + axes(e.direction) + " by '" + e.by + "'");
        });
        events.listen<paint::PaintEaten>(*ear, [this](const paint::PaintEaten& e) {
            say("eaten by " + e.cube->name() + " on " + (e.cell ? e.cell->name() : "-") + ", " +
                std::to_string(e.left) + " left");
            // Heard in the fixed step that ate it, before the frame's update counts again.
            const auto* game = w->component<LevelManager>("Game");
            countedWhenEaten.push_back(game->TotalCube);
        });
        events.listen<paint::LevelWon>(*ear, [this](const paint::LevelWon& e) {
            say("won level " + std::to_string(e.level) + ", next " + std::to_string(e.nextLevel));
        });
    }
    void say(const std::string& what) { heard.push_back({w->scene->frameIndex(), what}); }
    // A key tapped in one frame; returns that frame; then time for the step.
    std::int64_t tap(Key k) {
        w->input.pressKey(k);
        const std::int64_t at = w->scene->frameIndex();
        w->frame();
        w->input.releaseKey(k);
        w->frames(20);
        return at;
    }
    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.what);
        return out;
    }

    std::unique_ptr<PaintWorld> w;
    std::vector<Heard> heard;
    std::vector<int> countedWhenEaten;
};

// A wall west of cube 1, cube 2 two cells east, paint beyond it, the board's edge behind that.
TEST(PaintEvents, ComeInTheirDocumentedOrderEachInTheFrameItHappens) {
    Journal j("paint:\nX1_2oo\n");
    j.w->frames(2);
    const std::int64_t west = j.tap(Key::A);     // the wall test meets the wall: no Move
    const std::int64_t north = j.tap(Key::W);    // nothing in the ray's way, but no floor ahead
    const std::int64_t east1 = j.tap(Key::D);    // both move; cube 2 eats
    const std::int64_t east2 = j.tap(Key::D);    // both move; cube 2 eats the last
    const std::int64_t east3 = j.tap(Key::D);    // cube 2 at the edge stays, cube 1 moves up to it
    const std::int64_t east4 = j.tap(Key::D);    // now cube 2 holds cube 1
    EXPECT_EQ(j.said(), (std::vector<std::string>{
                            "blocked -1,0,0 by 'Wall 0,0'",
                            "blocked 0,0,1 by ''",
                            "moved 1,0,0: 2 cubes, move 1",
                            "eaten by Cube2 on Floor 4,0, 1 left",
                            "moved 1,0,0: 2 cubes, move 2",
                            "eaten by Cube2 on Floor 5,0, 0 left",
                            "won level 1, next 2",
                            "moved 1,0,0: 1 cubes, move 3",
                            "blocked 1,0,0 by ''",
                        }));
    ASSERT_EQ(j.heard.size(), 9u);
    // A step is said in its key's frame; paint goes in a later frame; the win in the frame of the last paint.
    EXPECT_EQ(j.heard[0].frame, west);
    EXPECT_EQ(j.heard[1].frame, north);
    EXPECT_EQ(j.heard[2].frame, east1);
    EXPECT_GT(j.heard[3].frame, east1);
    EXPECT_EQ(j.heard[4].frame, east2);
    EXPECT_GT(j.heard[5].frame, east2);
    EXPECT_EQ(j.heard[6].frame, j.heard[5].frame);
    EXPECT_EQ(j.heard[7].frame, east3);
    EXPECT_EQ(j.heard[8].frame, east4);
    EXPECT_EQ(j.countedWhenEaten, (std::vector<int>{2, 1})) << "heard before the update phase counts";

    // The listeners: the HUD shows the service's count, the eaten cells took cube 2's colour.
    EXPECT_EQ(j.w->component<Text>("Moves")->text, "MOVES 3");
    for (const char* cell : {"Board/Floor/Floor 4,0", "Board/Floor/Floor 5,0"})
        EXPECT_EQ(j.w->component<Visual>(cell)->color, paint::cubeColor(2)) << cell;
    EXPECT_EQ(j.w->component<Visual>("Board/Floor/Floor 3,0")->color, paint::cubeColor(2))
        << "cube 2's bare start cell keeps its colour when cube 1 rolls over it";
}

// The HUD writes its count at start, before any step, and changes it only
// when a step is taken: a blocked one leaves it.
TEST(PaintEvents, TheHudShowsNoughtAtStartAndOnlyStepsTakenCount) {
    Journal j("paint:\nX1o\n");
    j.w->frame();
    EXPECT_EQ(j.w->component<Text>("Moves")->text, "MOVES 0");
    j.tap(Key::A);
    EXPECT_EQ(j.w->component<Text>("Moves")->text, "MOVES 0");
    j.tap(Key::D);
    EXPECT_EQ(j.w->component<Text>("Moves")->text, "MOVES 1");
    EXPECT_EQ(j.w->component<PaintHud>("Game")->shown, 1);
}

}  // namespace
