#pragma once
#include "runtime/reflect.h"

namespace tumble {
// Registers the classic game's components: the panel flow (GM), the end
// marker (EndScript), the pivot controller (PlayerMovement), the ray probe
// (RayCastCheck), the course keeper (BlockKeeper), the lamp under a bridge
// (Lamp) and their looks, and the screens of our own around them (ClassicMenu).
void registerClassicTypes(TypeRegistry& registry);
}  // namespace tumble
