#pragma once
// The fixture board (board.json next to this file) run through the real
// engine, Bullet and the game's components, one 1/60 s frame at a time.
//
// Board: tiles on cells x, z in -2..2 with tops at y = 0 (the breakable tile
// "1/Crack" on cell (-2, -2), an unnamed tile on (2, 2)); a "Die" strip over
// the empty cells x = 3 and a deep "Die" slab under row z = 2 east of the
// board; a "Feature1" trigger on cell (-2, 2) revealing "1/FeatureTiles/Hidden"
// and removing "1/Walls/Wall"; level "2" (inactive) at x = 40. The block has
// scale (2, 1, 1) and Euler angles (0, 0, 90), so it starts upright with its
// centre at (0, 1, 0) above level 1's start marker; its twelve edge markers
// are its children E0..E11, its "End" part a trigger child. The "Probe"
// carries Detect1 and Detect2 beside the volumes in "SensorVolumes".

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/bullet_physics.h"
#include "platform/json_scene_loader.h"
#include "rolling/level.h"
#include "rolling/player.h"
#include "rolling/win.h"
#include "runtime/memory_store.h"
#include "runtime/physics.h"
#include "runtime/scene.h"
#include "runtime/tweens.h"
#include "support/recording_trace.h"
#include "support/test_world.h"

namespace blocktest {

using namespace tumble;

using testsupport::RecordingTrace;
using testsupport::TraceLine;

// Pointer positions used by the swipe cases, in pixels.
struct Pixel {
    float x, y;
};

class BoardTest : public ::testing::Test {
protected:
    static constexpr float kFrame = testsupport::TestWorld::kFrame;

    void SetUp() override { load(); }
    // Builds the board afresh in a new scene, with a fresh trace, store and input.
    void load();

    // Sets `speed` before the block's start, which fixes `fSpeed`.
    void setSpeed(int speed);

    // One frame with the input set so far; per-frame edges clear afterwards.
    void frame() { world_->frame(); }
    void frames(int n) { world_->frames(n); }
    // Runs frames until `done()` holds, at most `limit`; returns how many ran
    // (limit + 1 when it never held).
    template <class Done>
    int runUntil(Done done, int limit = 600) {
        return world_->runUntil(done, limit);
    }
    // Makes sure the next frame runs a fixed step, where the input poll reads
    // per-frame pointer edges (one frame in six at 1/60 s runs none).
    void skipToFixedStepFrame();

    // The input of the coming frames.
    FrameInput& input() { return world_->input; }
    void hold(Key k) { input().pressKey(k); }
    void release(Key k) { input().releaseKey(k); }
    void releaseAllKeys();
    // Press or release of the primary pointer in the next frame that runs a fixed step.
    void pointerDown(Pixel p);
    void pointerUp(Pixel p);

    // Holds `k` until a roll starts, releases it, and waits for the roll to end.
    // Returns false if no roll started or it never ended.
    bool rollWithKey(Key k);
    // Puts the block upright on cell (x, z), or lying along x or z centred at
    // (x, 0.5, z), like a placement by the screen flow.
    void placeUpright(float x, float z);
    void placeLyingAlongX(float x, float z);
    void placeLyingAlongZ(float x, float z);

    // Reads a private working field of the block by its declared name.
    bool blockFlag(const char* field) const;
    float blockFloat(const char* field) const;

    std::int64_t frameIndex() const { return scene_->frameIndex(); }
    // Win's `winning`, which lives in the scene.
    void setWinning(bool on) { scene_->state<WinState>().winning = on; }
    // Frames (in order) of trace lines of this kind and text.
    std::vector<std::int64_t> framesOf(const std::string& kind, const std::string& text) const {
        return world_->framesOf(kind, text);
    }
    int count(const std::string& kind, const std::string& text) const { return world_->count(kind, text); }
    std::vector<std::string> logLines() const { return world_->lines("log"); }

    GameObject* object(const std::string& path) const;
    Vec3 blockPos() const { return block_->position(); }
    // The block's long axis in world space (local x).
    Vec3 longAxis() const { return block_->rotation() * Vec3{1, 0, 0}; }

    std::unique_ptr<testsupport::TestWorld> world_;
    TypeRegistry registry_;
    Scene* scene_ = nullptr;  // the world's

    GameObject* block_ = nullptr;
    Player* player_ = nullptr;
    RigidBody* blockBody_ = nullptr;
};

using testsupport::expectNear;
// Expects two directions to be parallel or opposite (a block's long axis has no sign).
void expectSameLine(Vec3 actual, Vec3 expected, float tolerance = 1e-3f);

}  // namespace blocktest
