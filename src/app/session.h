#pragma once
// What every run sets up the same way, headless or windowed: the type
// registry, the scene loader, the backends and the scene with its first
// scene loaded.

#include <iosfwd>
#include <memory>

#include "app/app.h"
#include "app/input_script.h"
#include "app/service_set.h"
#include "platform/json_scene_loader.h"

namespace tumble {

struct Session {
    TypeRegistry registry;
    std::unique_ptr<JsonSceneLoader> loader;
    ServiceSet backends;
    std::unique_ptr<GameCatalog> catalog;
    std::unique_ptr<Scene> scene;
};

// Checks the options every run shares and reads the --input script; returns
// kExitOk, or kExitBadInput after one message on `err`.
int readRunInput(const AppOptions& options, std::vector<ScriptEvent>& events, std::ostream& err);

// Returns kExitOk with the first scene loaded, or an exit code after one
// message on `err`. The trace sink must outlive the session.
int openSession(const AppOptions& options, const std::filesystem::path& dataDir, TraceSink* trace, std::ostream& err,
                Session& session, const Extension& extend = {});

}  // namespace tumble
