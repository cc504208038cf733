#pragma once
#include "runtime/reflect.h"

namespace tumble {
// Registers the tweened pivot controller, the ray probe and the course
// keeper of the pivot block: PlayerMovement, RayCastCheck, BlockKeeper.
void registerPivotTypes(TypeRegistry& registry);
}  // namespace tumble
