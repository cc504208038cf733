// Rolls on the fixture board: the pose after one roll, the speed table and the
// pivot choice.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "board_fixture.h"
#include "support/native_only.h"
#include "support/temp_path.h"

namespace blocktest {
namespace {

// Rolls the fixture's block and checks where it lands, how many frames and degrees a turn takes
// and which marker it turns about. These tests place the block, hold a key until readyTurn drops,
// wait for it to rise again and then read position, rotation and the sound log. The speed is set
// before the block's first frame, since a roll's step angle does not follow later changes. The
// last test works from outside instead: it writes a small scene to a temporary directory, runs the
// built program on it and reads the exit status and error text.
enum class Start { Upright, AlongX, AlongZ };

struct PoseCase {
    const char* name;
    Start start;
    Vec3 centre;  // of the block before the roll
    Key key;
    Vec3 expectedCentre;
    Vec3 expectedLongAxis;
};

class RollTest : public BoardTest {
protected:
    // Only x and z of the centre reach the fixture's helpers, so the y in a case has no effect
    // here.
    void place(Start start, Vec3 centre) {
        switch (start) {
            case Start::Upright: placeUpright(centre.x, centre.z); break;
            case Start::AlongX: placeLyingAlongX(centre.x, centre.z); break;
            case Start::AlongZ: placeLyingAlongZ(centre.x, centre.z); break;
        }
    }
    // The angle between two rotations, in degrees.
    static float angleBetween(Quat a, Quat b) {
        // The turn that takes a to b.
        Quat d = b * a.inverse();
        // A unit quaternion's w is the cosine of half the angle: 90 degrees gives 0.7071, whose
        // arc cosine is 45, doubled to 90. The absolute value is needed because q and -q are the
        // same turn, and fmin keeps a w rounded above 1 from making acos return NaN. Results stay
        // within 0 to 180.
        return 2.0f * std::acos(std::fmin(1.0f, std::fabs(d.w))) * 180.0f / 3.14159265f;
    }
};

// The expected centres follow from turning about the block's bottom edge. Upright at z = 0, Up
// turns about z = 0.5: the centre, 1 above and 0.5 behind that edge, ends 0.5 above and 1 beyond
// it, at z = 1.5.
TEST_F(RollTest, OneRollInEachDirectionFromEachPose) {
    const PoseCase cases[] = {
        {"upright, Up", Start::Upright, {0, 1, 0}, Key::Up, {0, 0.5f, 1.5f}, {0, 0, 1}},
        {"upright, Down", Start::Upright, {0, 1, 0}, Key::Down, {0, 0.5f, -1.5f}, {0, 0, 1}},
        {"upright, Right", Start::Upright, {0, 1, 0}, Key::Right, {1.5f, 0.5f, 0}, {1, 0, 0}},
        {"upright, Left", Start::Upright, {0, 1, 0}, Key::Left, {-1.5f, 0.5f, 0}, {1, 0, 0}},
        {"along z, Up", Start::AlongZ, {0, 0.5f, 0.5f}, Key::Up, {0, 1, 2}, {0, 1, 0}},
        {"along z, Down", Start::AlongZ, {0, 0.5f, 0.5f}, Key::Down, {0, 1, -1}, {0, 1, 0}},
        {"along z, Right", Start::AlongZ, {0, 0.5f, 0.5f}, Key::Right, {1, 0.5f, 0.5f}, {0, 0, 1}},
        {"along z, Left", Start::AlongZ, {0, 0.5f, 0.5f}, Key::Left, {-1, 0.5f, 0.5f}, {0, 0, 1}},
        {"along x, Up", Start::AlongX, {-0.5f, 0.5f, 0}, Key::Up, {-0.5f, 0.5f, 1}, {1, 0, 0}},
        {"along x, Down", Start::AlongX, {-0.5f, 0.5f, 0}, Key::Down, {-0.5f, 0.5f, -1}, {1, 0, 0}},
        {"along x, Right", Start::AlongX, {-0.5f, 0.5f, 0}, Key::Right, {1, 1, 0}, {0, 1, 0}},
        {"along x, Left", Start::AlongX, {-0.5f, 0.5f, 0}, Key::Left, {-2, 1, 0}, {0, 1, 0}},
    };
    frame();  // the block starts
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        place(c.start, c.centre);
        ASSERT_TRUE(rollWithKey(c.key));
        expectNear(blockPos(), c.expectedCentre);
        // Up and Down tip an upright block opposite ways yet share one expected axis, so the line
        // counts and not its sign.
        expectSameLine(longAxis(), c.expectedLongAxis);
    }
    EXPECT_EQ(count("sound", "fail"), 0);
    // The log runs on through the loop, so this is one completed roll per case.
    EXPECT_EQ(count("sound", "swipe"), 12);
}

struct SpeedCase {
    int speed;
    // The smallest number of steps that reaches 90: speed 7 needs 13, since 12 steps give only 84,
    // and turns 13 * 7 = 91 degrees.
    int rotationSteps;  // frames that turn the block, the first at the start
    float degrees;      // the whole turn: no snapping to 90
};

TEST_F(RollTest, SpeedSetsTheStepAndTheTotal) {
    const SpeedCase cases[] = {{9, 10, 90}, {7, 13, 91}, {20, 5, 100}, {90, 1, 90}, {45, 2, 90}};
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        // A fresh load undoes the previous case's tilt, such as 91 degrees, and its logged sounds;
        // the check for a single swipe below depends on that.
        load();
        setSpeed(c.speed);
        frame();
        const Quat before = block_->rotation();
        hold(Key::Left);
        int turning = 0;
        std::int64_t started = -1, completed = -1;
        // The cap of 40 frames ends the loop if the roll never completes; completed then stays -1
        // and the checks fail.
        for (int n = 0; n < 40 && completed < 0; ++n) {
            Quat last = block_->rotation();
            frame();
            release(Key::Left);
            // frameIndex() already names the next frame, so the one just run is one less.
            if (started < 0 && !player_->readyTurn) started = frameIndex() - 1;
            if (angleBetween(last, block_->rotation()) > 0.01f) ++turning;
            if (started >= 0 && player_->readyTurn) completed = frameIndex() - 1;
        }
        ASSERT_GE(started, 0);
        EXPECT_EQ(turning, c.rotationSteps);
        EXPECT_NEAR(angleBetween(before, block_->rotation()), c.degrees, 0.05f);
        // Completion comes in the frame after the last rotation step.
        EXPECT_EQ(completed, started + c.rotationSteps);
        EXPECT_EQ(framesOf("sound", "swipe"), std::vector<std::int64_t>{completed});
    }
}

TEST_F(RollTest, SpeedChangedMidRollStepsTheCounterButNotTheAngle) {
    setSpeed(9);
    frame();
    const Quat before = block_->rotation();
    hold(Key::Left);
    runUntil([&] { return !player_->readyTurn; }, 5);
    release(Key::Left);
    const std::int64_t started = frameIndex() - 1;
    // The first 9-degree step is done; the counter now goes 30, 60, 90.
    setSpeed(30);
    runUntil([&] { return player_->readyTurn; }, 20);
    // The block turns in the starting frame and again at counts 30 and 60; at 90 the roll ends
    // without turning. Three turns of the old 9 degrees make 27.
    EXPECT_EQ(frameIndex() - 1, started + 3);
    EXPECT_NEAR(angleBetween(before, block_->rotation()), 27.0f, 0.05f);
    EXPECT_EQ(blockFloat("fSpeed"), 9.0f);
}

struct PivotCase {
    const char* name;
    Vec3 block;
    std::vector<std::optional<Vec3>> markers;  // nullopt: an empty slot
    Key key;
    Vec3 expected;  // the block's centre after one 90-degree step
};

// A marker qualifies when it lies more than 0.2 beyond the centre in the roll's direction and more
// than 0.2 below it; the other horizontal axis is ignored.
TEST_F(RollTest, PivotIsTheLastQualifyingMarker) {
    // The landing place reveals the pivot. In the first case the third marker is too high, so the
    // second, at z = 1, wins and the centre lands at {0, 1, 2}; the first marker would have given
    // {0, 0.5, 1.5}.
    const PivotCase cases[] = {
        {"the last of several qualifying markers", {0, 1, 0}, {Vec3{0, 0, 0.5f}, Vec3{0, 0, 1}, Vec3{0, 2, 1}},
         Key::Up, {0, 1, 2}},
        {"no marker qualifies: the world origin", {1, 1, 1}, {Vec3{0, 2, 0}, Vec3{2, 2, 2}}, Key::Left, {-1, 1, 1}},
        {"exactly 0.2 beyond does not qualify", {0, 1, 0.5f}, {Vec3{0, 0, 0.7f}}, Key::Up, {0, -0.5f, 1}},
        {"exactly 0.2 below does not qualify", {0, 1, 0}, {Vec3{0, 0.8f, 1}}, Key::Up, {0, 0, 1}},
        // 0.2f lies a hair above 0.2: compared in double precision it is beyond.
        {"0.2f beyond qualifies in double precision", {0, 1, 0}, {Vec3{0, 0, 0.2f}}, Key::Up, {0, 0.2f, 1.2f}},
        {"Up ignores x", {0, 1, 0}, {Vec3{5, 0, 1}}, Key::Up, {0, 1, 2}},
        {"Right ignores z", {0, 1, 0}, {Vec3{1, 0, -7}}, Key::Right, {2, 1, 0}},
        {"Down looks toward -z", {0, 1, 0}, {Vec3{0, 0, -1}, Vec3{0, 0, 1}}, Key::Down, {0, 1, -2}},
        {"an empty slot is skipped", {0, 1, 0}, {std::nullopt, Vec3{0, 0, 1}}, Key::Up, {0, 1, 2}},
    };
    // At 90 the whole turn is a single step, so the result is one exact quarter turn about the
    // pivot.
    setSpeed(90);
    frame();
    for (const PivotCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> markers;
        for (const auto& m : c.markers) {
            // An empty slot stays in the list as a null pointer, keeping its place in the order.
            GameObject* marker = nullptr;
            if (m) {
                marker = scene_->createObject("Marker");
                marker->setPosition(*m);
            }
            markers.push_back(marker);
        }
        // Replaces the list outright, so only this case's markers can be chosen.
        player_->turningPoints = markers;
        placeUpright(c.block.x, c.block.z);
        block_->setPosition(c.block);
        ASSERT_TRUE(rollWithKey(c.key));
        expectNear(blockPos(), c.expected);
        for (GameObject* m : markers) scene_->destroy(m);
    }
}

}  // namespace
}  // namespace blocktest

namespace blocktest {
namespace {

NATIVE_TEST(SpeedField, ANonPositiveSpeedIsRefusedAtLoadWithStatus2, "starts the program") {
    // 0 would never turn nor re-arm, a negative speed would spin for ever.
    struct Case {
        int speed;
        bool loads;
    };
    const auto dir = testsupport::uniqueTempPath("tumble-speed");
    std::filesystem::create_directories(dir / "scenes");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // program starts.
    std::ofstream(dir / "scenes" / "games.json") << R"({"block": ["block"]})";
    for (const Case& c : {Case{0, false}, Case{-9, false}, Case{1, true}}) {
        SCOPED_TRACE(c.speed);
        // Opening the file again truncates it, so each case leaves only its own speed in the
        // scene.
        std::ofstream(dir / "scenes" / "block.json")
            << R"({"objects":[{"name":"Block","components":[{"type":"Player","fields":{"speed":)" << c.speed
            << "}}]}]}";
        const auto errFile = dir / "err.txt";
        std::string cmd = std::string(TUMBLE_BINARY) + " --headless --data " + dir.string() + " --frames 1 >/dev/null 2>" +
                          errFile.string();
        // std::system waits for the command to finish, so the error file is complete when read; it
        // returns a wait status, from which WEXITSTATUS takes the exit code.
        int status = std::system(cmd.c_str());
        std::ifstream errIn(errFile);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string err((std::istreambuf_iterator<char>(errIn)), std::istreambuf_iterator<char>());
        // 1 is the smallest speed accepted; a clean exit is all that is asked of it.
        if (c.loads) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << err;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 2);
        // The message must lead from the file through object and component to the field and quote
        // the refused value; find allows other text around it.
        EXPECT_NE(err.find("scenes/block.json: object 'Block': component 'Player': field 'speed': must be at least 1, got " +
                           std::to_string(c.speed)),
                  std::string::npos)
            << err;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace blocktest
