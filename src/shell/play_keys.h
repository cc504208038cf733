#pragma once
// What the player features keep in the progress store, beside the unlock
// flags (decimal level numbers) and the paint counter ("Level"). Every key
// starts with "play." so it can never be a level number or "Level".

#include <string>

#include "runtime/stars.h"

namespace tumble::play {

// Fewest moves a level was finished in (integer; absent: never finished).
inline std::string bestKey(int level) { return "play.best." + std::to_string(level); }
// Most stars a level earned, 1 to 3 (integer; absent: none).
inline std::string starsKey(int level) { return "play.stars." + std::to_string(level); }
// Player settings, 1 on and 0 off (absent: on).
inline constexpr const char* kSoundKey = "play.sound";
inline constexpr const char* kMusicKey = "play.music";
// Less motion, 1 on and 0 off (absent: off).
inline constexpr const char* kReducedMotionKey = "play.reducedMotion";
// Which words the control hints use: "auto" (the last input device), "touch"
// or "keys" (string; absent: "auto").
inline constexpr const char* kHintsKey = "play.hints";

// Stars for finishing in `moves` against `par`, the rule of every game (runtime/stars.h).
using tumble::starsFor;
using tumble::starText;

}  // namespace tumble::play
