// The hint marks as the levels load them: each digit readable wherever it
// falls (on a badge of its own above the standing block, dark on light), and
// showing how the block lies at that step of the solution: a small block in
// that pose and an outline around the cells it covers.

#include "replay.h"

#include <cmath>

#include "app/app.h"
#include "puzzles/board_check.h"
#include "platform/json_scene_loader.h"
#include "runtime/game_object.h"
#include "runtime/scene.h"
#include "runtime/visual.h"
#include "support/repo_scene.h"

using namespace replay;

namespace {

float lightness(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

GameObject* childNamed(GameObject* parent, const std::string& name) {
    if (!parent) return nullptr;
    for (GameObject* c : parent->children())
        if (c->name() == name) return c;
    return nullptr;
}

GameObject* childStarting(GameObject* parent, const std::string& prefix) {
    if (!parent) return nullptr;
    for (GameObject* c : parent->children())
        if (c->name().rfind(prefix, 0) == 0) return c;
    return nullptr;
}

// The pose the mark must show: where the block first covers the digit's
// cell along the solution, after the digit before.
std::string expectedPose(const solver::State& s) {
    if (s.form == solver::Form::Cube) return "Pose Cube";
    if (s.axis == solver::Axis::Y) return "Pose Standing";
    return s.axis == solver::Axis::X ? "Pose Lying along x" : "Pose Lying along z";
}

TEST(HintMarks, EachDigitFloatsReadablyAboveTheBlockAndShowsItsPose) {
    testsupport::RepoScene built;
    std::string error;
    ASSERT_TRUE(built.build("block", error)) << error;
    Scene& scene = built.scene;

    int lying = 0, standing = 0;
    for (const auto& file : check::boardFiles(kRoot / "levels" / "block")) {
        const int n = std::stoi(file.stem().string());
        SCOPED_TRACE("board " + std::to_string(n));
        const board::Board b = loadBoard(n);
        const solver::Solution sol = solver::solve(b);
        GameObject* level = scene.find(std::to_string(n));
        ASSERT_TRUE(level);
        solver::State at = solver::startState(b);
        std::vector<solver::State> path;
        for (solver::Move m : sol.moves) path.push_back(at = solver::step(b, at, m).next);
        std::size_t from = 0;
        for (int d = 1; d <= 9; ++d) {
            std::optional<board::Pos> cell;
            for (int z = 0; z < b.height; ++z)
                for (int x = 0; x < b.width; ++x)
                    if (b.hintDigitAt({x, z}) == d) cell = board::Pos{x, z};
            if (!cell) break;
            SCOPED_TRACE("digit " + std::to_string(d));
            while (from < path.size()) {
                const auto cells = solver::covered(path[from]);
                if (std::find(cells.begin(), cells.end(), *cell) != cells.end()) break;
                ++from;
            }
            ASSERT_LT(from, path.size());
            GameObject* mark = childNamed(childNamed(level, "Hints"), "Hint " + std::to_string(cell->x) + "," +
                                                                          std::to_string(cell->z));
            ASSERT_TRUE(mark);
            GameObject* badge = childNamed(mark, "Badge");
            ASSERT_TRUE(badge);
            // Above the top of the standing block (y = 2), so nothing on the board hides it.
            EXPECT_GT(badge->position().y, 2.0f);
            auto* plate = badge->getComponent<Visual>();
            GameObject* segment = childStarting(badge, "Segment ");
            ASSERT_TRUE(plate && segment && segment->getComponent<Visual>());
            EXPECT_GT(lightness(plate->color) - lightness(segment->getComponent<Visual>()->color), 0.5f)
                << "the digit stands out from its own plate";
            EXPECT_TRUE(childNamed(badge, expectedPose(path[from])));
            // The outline frames the covered cells: its middle is theirs.
            GameObject* footprint = childNamed(mark, "Footprint");
            ASSERT_TRUE(footprint);
            const Vec3 centre = centreOf(b, path[from]);
            EXPECT_NEAR(footprint->position().x, centre.x, 1e-4);
            EXPECT_NEAR(footprint->position().z, centre.z, 1e-4);
            EXPECT_NEAR(badge->position().x, centre.x, 1e-4);
            EXPECT_NEAR(badge->position().z, centre.z, 1e-4);
            (path[from].axis == solver::Axis::Y ? standing : lying)++;
        }
    }
    EXPECT_GT(standing, 0);
    EXPECT_GT(lying, 0) << "no mark shows the block lying";
}

}  // namespace
