#pragma once
#include "runtime/reflect.h"

namespace tumble {
// Registers the screen flow, the hint button, the advert hook and the
// single-scene panel flow: CanvasScript, InGame, AdManager, GM.
void registerScreensTypes(TypeRegistry& registry);
}  // namespace tumble
