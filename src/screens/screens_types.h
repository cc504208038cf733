#pragma once
#include "runtime/reflect.h"

namespace tumble {
// Registers the screen flow, the hint button and the advert hook: CanvasScript, InGame, AdManager.
void registerScreensTypes(TypeRegistry& registry);
}  // namespace tumble
