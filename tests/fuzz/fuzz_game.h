#pragma once
// What the fuzz targets share: the game's types and scene loader over the
// repository's data folder, and a scene on the real backends (Bullet,
// tweens, a store in memory) that a target builds, plays and throws away.

#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/service_set.h"
#include "classic/gm.h"
#include "platform/json_scene_loader.h"
#include "rolling/ad_manager.h"
#include "rolling/additional_features.h"
#include "rolling/canvas_script.h"
#include "rolling/in_game.h"
#include "rolling/level.h"
#include "rolling/player.h"
#include "rolling/win.h"
#include "runtime/cube_movement.h"
#include "runtime/scene.h"
#include "support/scene_world.h"

namespace fuzz {

using namespace tumble;

// The game's types and the loader, made once for the whole run.
struct Game {
    TypeRegistry registry;
    std::unique_ptr<JsonSceneLoader> loader;

    static Game& get() {
        static Game game;
        return game;
    }

private:
    Game() {
        registerAllTypes(registry);
        loader = std::make_unique<JsonSceneLoader>(TUMBLE_SOURCE_DIR, registry);
        registerExpanders(*loader);
    }
};

// Class-wide values as at program start: each input is a run of its own,
// and one input's singletons must not reach into the next one's scene.
inline void startFresh() {
    Player::instance = nullptr;
    Level::instance = nullptr;
    AdditionalFeatures::instance = nullptr;
    CanvasScript::instance = nullptr;
    InGame::instance = nullptr;
    AdManager::instance = nullptr;
    CubeMovement::instance = nullptr;
}

// A run's backends and scene. Scene loads by name all build `text`, so a
// button that reloads or changes scene reloads the fuzzed file.
class World : public SceneBuilder {
public:
    explicit World(std::string text) : text_(std::move(text)) {
        startFresh();
        AppOptions options;
        options.headless = true;
        std::ostringstream ignored;
        makeServices(options, backends_, ignored);
        scene_ = std::make_unique<Scene>(backends_.view(nullptr));
        scene_->setGame(GameManifest{"fuzz", {"fuzz"}}, this);
    }
    ~World() override { scene_.reset(); }

    bool build(Scene& scene, const std::string&, std::string& error) override {
        return Game::get().loader->buildText(scene, text_, "scenes/fuzz.json", error);
    }

    Scene& scene() { return *scene_; }

    // One frame with `input`; the edges clear for the next.
    void frame(FrameInput& input) { testsupport::stepFrame(*scene_, input); }

private:
    std::string text_;
    ServiceSet backends_;
    std::unique_ptr<Scene> scene_;
};

}  // namespace fuzz
