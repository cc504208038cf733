#pragma once
#include "runtime/reflect.h"

namespace tumble {
// Registers the engine's own component types (colliders, widgets, visuals, audio).
void registerRuntimeTypes(TypeRegistry& registry);
}  // namespace tumble
