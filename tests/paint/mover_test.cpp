// The cube-movement service: the lockstep rule and the real service's timing,
// counting and trigger volumes.

#include <gtest/gtest.h>

#include "paint_world.h"
#include "runtime/game_object.h"
#include "runtime/visual.h"

using namespace painttest;

namespace {

// Builds the floor grid from text, where only '_' is floor and every other character is void. It
// needs at least one row, and no row shorter than the first, which sets the width.
CubeGrid gridOf(const std::vector<std::string>& rows, bool wrap = false) {
    // Rows as a board draws them: the first row is the far side.
    CubeGrid g;
    g.depth = static_cast<int>(rows.size());
    g.width = static_cast<int>(rows[0].size());
    g.wrap = wrap;
    g.floor.assign(static_cast<std::size_t>(g.width * g.depth), false);
    // Text runs from far to near while z grows away from the viewer, so the rows are flipped. With
    // two rows of width 3, row 0 fills indices 3 to 5 (z = 1) and row 1 fills 0 to 2 (z = 0).
    for (int r = 0; r < g.depth; ++r)
        for (int x = 0; x < g.width; ++x)
            g.floor[static_cast<std::size_t>((g.depth - 1 - r) * g.width + x)] = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(x)] == '_';
    return g;
}

TEST(Lockstep, RowsMoveTogetherAndABlockSpreadsBackwards) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        bool wrap;
        std::vector<GridCell> cubes;
        int dx, dz;
        std::vector<bool> moves;
    };
    // The results follow the order of `cubes`, not their places on the board. With {3, 0}, {1, 0},
    // {2, 0} on a row of four, the cube at 3 is at the edge, which blocks 2 and then 1, though 1
    // is listed before 2. In the full ring each cube enters a cell that another leaves, so no cube
    // is blocked first and all move.
    const Case cases[] = {
        {"free step", {"_____"}, false, {{1, 0}}, 1, 0, {true}},
        {"board edge", {"_____"}, false, {{4, 0}}, 1, 0, {false}},
        {"void", {"__.__"}, false, {{1, 0}}, 1, 0, {false}},
        {"a row moves as one", {"_____"}, false, {{1, 0}, {2, 0}, {3, 0}}, 1, 0, {true, true, true}},
        {"front blocked blocks the row", {"____"}, false, {{1, 0}, {2, 0}, {3, 0}}, 1, 0, {false, false, false}},
        {"order of registration does not matter", {"____"}, false, {{3, 0}, {1, 0}, {2, 0}}, 1, 0, {false, false, false}},
        {"blocked cube, free one elsewhere", {"___", "___"}, false, {{2, 0}, {0, 1}}, 1, 0, {false, true}},
        {"moving away from a blocked cube", {"___"}, false, {{0, 0}, {1, 0}}, -1, 0, {false, false}},
        {"forward along z", {"_", "_", "_"}, false, {{0, 0}, {0, 1}}, 0, 1, {true, true}},
        {"wrap to the far edge", {"___"}, true, {{0, 0}}, -1, 0, {true}},
        {"wrap onto void", {"__."}, true, {{0, 0}}, -1, 0, {false}},
        {"a full wrapped ring turns", {"___"}, true, {{0, 0}, {1, 0}, {2, 0}}, 1, 0, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lockstep(gridOf(c.rows, c.wrap), c.cubes, c.dx, c.dz), c.moves);
    }
}

TEST(Service, OneStepAtATimeCountedOnlyWhenACubeMoves) {
    // Cube 1 on the left, cube 2 against the right edge.
    auto w = world("paint:\n1oo_2\n");
    w->frames(2);
    CubeMovement* m = w->mover();
    ASSERT_NE(m, nullptr);
    m->Move({1, 0, 0});
    EXPECT_TRUE(m->moving()) << "moving from the moment it is accepted";
    EXPECT_EQ(m->moves(), 1);
    m->Move({-1, 0, 0});  // ignored: still moving
    int frames = 0;
    // The limit makes a step that never ends fail the checks below instead of hanging the test.
    while (m->moving() && frames < 100) {
        w->frame();
        ++frames;
    }
    EXPECT_LE(frames, 13) << "a step of about 0.2 s";
    EXPECT_GE(frames, 11);
    // Cube 1 is at x 1 and cube 2 never left the edge. The call back to the left was dropped, not
    // queued, or it would have counted as a second move.
    EXPECT_EQ(m->cells(), (std::vector<GridCell>{{1, 0}, {4, 0}}));
    EXPECT_EQ(m->moves(), 1);
    // Compared exactly: the cube must come to rest on the cell's own x, with no remainder from the
    // motion.
    EXPECT_EQ(w->object("Board/Cubes/Cube1")->position().x, w->object("Board/Floor/Floor 1,0")->position().x);

    // Up: nothing can move, so no move counts and nothing is moving.
    m->Move({0, 0, 1});
    // The board is one row deep, so neither cube has a cell ahead. A refused step must leave the
    // service idle, or the next Move would be ignored.
    EXPECT_FALSE(m->moving());
    EXPECT_EQ(m->moves(), 1);
    m->Move({1, 0, 0});  // cube 1 goes, cube 2 stays against the edge
    w->frames(15);
    EXPECT_EQ(m->cells(), (std::vector<GridCell>{{2, 0}, {4, 0}}));
    EXPECT_EQ(m->moves(), 2);
}

TEST(Service, TheCubesVolumeEatsThePaintOfTheCellItEntersOnly) {
    auto w = world("paint:\nooo\no1o\nooo\n");
    w->frames(2);
    // One "Die" object for each of the eight 'o' cells; the cube's starting cell has none.
    EXPECT_EQ(w->scene->findWithTag("Die").size(), 8u);
    w->mover()->Move({0, 0, 1});
    w->frames(15);
    // The cube starts at (1, 1) and goes one cell up in z, to (1, 2), whose paint object must be
    // gone and not just hidden.
    EXPECT_EQ(w->object("Board/Floor/Floor 1,2/Paint"), nullptr) << "the entered cell's paint is eaten";
    EXPECT_EQ(w->scene->findWithTag("Die").size(), 7u) << "its neighbours keep theirs";
    EXPECT_EQ(w->component<Visual>("Board/Floor/Floor 1,2")->color, w->component<Visual>("Board/Cubes/Cube1/Body")->color)
        << "the floor shows the cube's colour";
}

}  // namespace
