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
#include "runtime/widgets.h"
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
    // `loader`: the one to build with (a data folder of the input's own); the game's by default.
    explicit World(std::string text, JsonSceneLoader* loader = nullptr)
        : text_(std::move(text)), loader_(loader ? loader : Game::get().loader.get()) {
        startFresh();
        AppOptions options;
        options.headless = true;
        std::ostringstream ignored;
        makeServices(options, loader_->dataDir(), backends_, ignored);
        scene_ = std::make_unique<Scene>(backends_.view(nullptr));
        scene_->setGame(GameManifest{"fuzz", {"fuzz"}}, this);
    }
    ~World() override { scene_.reset(); }

    bool build(Scene& scene, const std::string&, std::string& error) override {
        return loader_->buildText(scene, text_, "scenes/fuzz.json", error);
    }

    Scene& scene() { return *scene_; }

    // One frame with `input`; the edges clear for the next.
    void frame(FrameInput& input) { testsupport::stepFrame(*scene_, input); }

private:
    std::string text_;
    JsonSceneLoader* loader_;
    ServiceSet backends_;
    std::unique_ptr<Scene> scene_;
};

// Plays a loaded scene a little: the arrow keys and a swipe, then every
// enabled button pressed in turn, with frames between (a press may switch
// panels or reload the scene), then the state dumped.
inline void playAround(World& world, int presses) {
    Scene& scene = world.scene();
    FrameInput input;
    const Key keys[] = {Key::Up, Key::Right, Key::Down, Key::Left, Key::Space, Key::W, Key::D};
    for (Key k : keys) {
        input.pressKey(k);
        for (int i = 0; i < 3; ++i) world.frame(input);
        input.releaseKey(k);
        world.frame(input);
    }
    const Vec2 swipe[] = {{100, 100}, {180, 110}, {300, 120}};
    input.touches.push_back({0, TouchPhase::Began, swipe[0]});
    input.pointerHeld = input.pointerWentDown = true;
    input.pointerPosition = swipe[0];
    world.frame(input);
    for (Vec2 p : {swipe[1], swipe[2]}) {
        input.touches[0].phase = TouchPhase::Moved;
        input.touches[0].position = input.pointerPosition = p;
        world.frame(input);
    }
    input.touches[0].phase = TouchPhase::Ended;
    input.pointerHeld = false;
    input.pointerWentUp = true;
    world.frame(input);

    for (int press = 0; press < presses; ++press) {
        std::vector<GameObject*> buttons;
        for (GameObject* o : scene.allObjects())
            if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled()) buttons.push_back(o);
        if (buttons.empty()) break;
        scene.press(*buttons[static_cast<std::size_t>(press) % buttons.size()]);
        for (int i = 0; i < 4; ++i) world.frame(input);
    }
    std::string dump = scene.dump(&Game::get().registry);
    (void)dump;
}

}  // namespace fuzz
