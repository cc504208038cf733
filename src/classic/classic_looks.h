#pragma once
// How the classic game's shapes are drawn beyond their colour (runtime/look.h).
// Look names are shared by every game, so ours begin with "classic-".

#include "runtime/reflect.h"

namespace tumble {

// The looks of the classic game's shapes: the lit bulb, the block, and the
// last course's pad, which throws confetti as the block sinks into it.
inline constexpr const char* kLampLitLook = "classic-lamp-lit";
inline constexpr const char* kBlockLook = "classic-block";
inline constexpr const char* kLastPadLook = "classic-last-pad";
void registerClassicLooks(TypeRegistry& registry);

}  // namespace tumble
