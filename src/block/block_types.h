#pragma once
#include "runtime/reflect.h"

namespace tumble {
// Registers the rolling block's components: Player, Level, Breakable, Detect1, Detect2.
void registerBlockTypes(TypeRegistry& registry);
}  // namespace tumble
