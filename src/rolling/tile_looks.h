#pragma once
// What the rolling-block game's tiles and block look like, in the renderer's
// vocabulary (runtime/look.h), under the names the board builder gives
// their Visuals' `mark`. A new tile kind adds its look here.

#include "runtime/reflect.h"

namespace tumble {
void addTileLooks(TypeRegistry& registry);
}  // namespace tumble
