#pragma once
#include "runtime/reflect.h"

namespace tumble {
// Registers the goal sensor and the special-tile effects: Win, AdditionalFeatures, EndScript.
void registerTilesTypes(TypeRegistry& registry);
}  // namespace tumble
