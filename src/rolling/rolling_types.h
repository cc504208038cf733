#pragma once
#include "runtime/reflect.h"

namespace tumble {
// Registers the rolling-block game's components: the block and its level
// boards (Player, Level, Breakable, Detect1, Detect2), the goal sensor and
// tile effects (Win, AdditionalFeatures), and the screen flow (CanvasScript,
// InGame, AdManager), and the looks of its tiles and block (tile_looks.h).
void registerRollingTypes(TypeRegistry& registry);
}  // namespace tumble
