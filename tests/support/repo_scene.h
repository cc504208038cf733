#pragma once
// A scene of the repository built as the program builds it (every game type
// and expander registered), on no backends: for tests that read what the
// scene files declare and how they wire up, without running the game.

#include <filesystem>
#include <string>

#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "runtime/scene.h"
#include "support/repo_root.h"

namespace testsupport {

struct RepoScene {
    tumble::TypeRegistry registry;
    tumble::Scene scene;

    RepoScene() { tumble::registerAllTypes(registry); }

    // Builds scenes/<name>.json into the scene as one load; false with the loader's message.
    bool build(const std::string& name, std::string& error) {
        tumble::JsonSceneLoader loader(kRepoRoot, registry);
        tumble::registerExpanders(loader);
        scene.beginLoad();
        const bool ok = loader.build(scene, name, error);
        scene.endLoad();
        return ok;
    }
};

}  // namespace testsupport
