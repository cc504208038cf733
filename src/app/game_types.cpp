#include "app/app.h"
#include "platform/json_scene_loader.h"
#include "runtime/builtin_types.h"

namespace tumble {

void registerAllTypes(TypeRegistry& registry) { registerRuntimeTypes(registry); }

void registerExpanders(JsonSceneLoader&) {}

}  // namespace tumble
