#pragma once
#include "runtime/reflect.h"

namespace tumble {
// Registers the paint levels' components: NewInput, AddColor, LevelManager,
// MenuManager, MenuPlayer, LevelName and the scenes' own extras
// (paint/extras.h, paint/paint_play.h).
void registerPaintTypes(TypeRegistry& registry);
}  // namespace tumble
