#pragma once
// A paint board built from text through the real loader, expander, Bullet
// and the game's components, one 1/60 s frame at a time. With `recording`
// the board's cube-movement service is a double that only records the Move
// calls (and moves nothing); otherwise it is the real one.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/json_scene_loader.h"
#include "runtime/cube_movement.h"
#include "runtime/input.h"
#include "runtime/memory_store.h"
#include "runtime/scene.h"
#include "support/recording_trace.h"
#include "support/test_world.h"

namespace painttest {

using namespace tumble;
using testsupport::RecordingTrace;
using testsupport::TraceLine;

struct MoveCall {
    std::int64_t frame;
    Vec3 direction;
};

class RecordingMover : public CubeMovement {
public:
    static const TypeInfo& typeInfo();
    const TypeInfo& type() const override { return typeInfo(); }
    void Move(Vec3 direction) override { calls.push_back({scene().frameIndex(), direction}); }
    bool moving() const override { return false; }
    int moves() const override { return 0; }
    void setGrid(CubeGrid) override {}
    void addCube(GameObject&, GridCell cell) override { cubes.push_back(cell); }
    std::vector<GridCell> cells() const override { return cubes; }
    void bump(Vec3 direction) override { bumps.push_back(direction); }
    bool putBack(const std::vector<GridCell>&, int) override { return false; }
    std::vector<Vec3> bumps;
    std::vector<MoveCall> calls;
    std::vector<GridCell> cubes;
};

struct WorldOptions {
    bool recording = false;
    bool input = true;
    bool wrap = false;
    std::string extraObjects;  // JSON object entries after the board, comma-led
    std::vector<std::string> manifest = {"Menu", "Level1"};
};

// On the shared test world: its scene, backends, trace, input and frames.
class PaintWorld : public testsupport::TestWorld {
public:
    explicit PaintWorld(const std::string& board, WorldOptions options = {});
    ~PaintWorld() override;

    // Builds the scene; false with the loader's message.
    bool load(std::string& error);

    GameObject* object(const std::string& path) const;
    template <class T> T* component(const std::string& path) const {
        GameObject* o = object(path);
        return o ? o->getComponent<T>() : nullptr;
    }
    RecordingMover* recorder() const { return dynamic_cast<RecordingMover*>(CubeMovement::instance); }
    CubeMovement* mover() const { return CubeMovement::instance; }

    MemoryStore& store;  // the world's in-memory store

private:
    std::filesystem::path dir_;
    WorldOptions options_;
    TypeRegistry registry_;
    std::unique_ptr<JsonSceneLoader> loader_;
    std::string sceneText_;
};

// A world that must load; fails the test otherwise.
std::unique_ptr<PaintWorld> world(const std::string& board, WorldOptions options = {});

}  // namespace painttest
