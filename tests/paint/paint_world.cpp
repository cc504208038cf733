/*
 * Builds a small paint level for a test from a board given as text. The constructor writes the
 * board to a temporary folder and composes a scene text that points to it; load() then registers
 * the types and builds the scene through the JSON loader. world() does both and reports a failed
 * load to the running test.
 */
#include "paint_world.h"

#include <fstream>

#include "app/app.h"
#include "platform/bullet_physics.h"
#include "runtime/tweens.h"
#include "support/temp_path.h"

namespace painttest {

const TypeInfo& RecordingMover::typeInfo() {
    static const TypeInfo info = TypeInfo::describe<RecordingMover>("GridCubes");
    return info;
}

PaintWorld::PaintWorld(const std::string& board, WorldOptions options)
    : store(static_cast<MemoryStore&>(*storage)), options_(std::move(options)) {
    dir_ = testsupport::uniqueTempPath("tumble-paint");
    std::filesystem::create_directories(dir_ / "levels");
    std::ofstream(dir_ / "levels" / "board.txt") << board;
    // extraObjects is pasted in right after the board object, so text that is not empty must bring
    // its own leading comma.
    sceneText_ = std::string(R"({"objects": [{"name": "Board", "expand": {"kind": "paint", "file": "levels/board.txt")") +
                 ", \"input\": " + (options_.input ? "true" : "false") + ", \"wrap\": " +
                 (options_.wrap ? "true" : "false") + "}}" + options_.extraObjects + "]}";
}

PaintWorld::~PaintWorld() {
    // The scene holds a pointer to loader_, so it goes first, while the loader still exists.
    scene.reset();
    std::filesystem::remove_all(dir_);
}

bool PaintWorld::load(std::string& error) {
    registerAllTypes(registry_);
    if (options_.recording) registry_.add(RecordingMover::typeInfo());
    loader_ = std::make_unique<JsonSceneLoader>(dir_, registry_);
    registerExpanders(*loader_);
    scene->setGame(GameManifest{"paint", options_.manifest}, loader_.get());
    scene->setName("Level1");
    scene->beginLoad();
    bool ok = loader_->buildText(*scene, sceneText_, "test.json", error);
    // Reached after a failed build too, so beginLoad() is always paired.
    scene->endLoad();
    return ok;
}

GameObject* PaintWorld::object(const std::string& path) const { return scene->find(path); }

std::unique_ptr<PaintWorld> world(const std::string& board, WorldOptions options) {
    auto w = std::make_unique<PaintWorld>(board, std::move(options));
    std::string error;
    EXPECT_TRUE(w->load(error)) << error;
    return w;
}

}  // namespace painttest
