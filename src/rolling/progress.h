#pragma once
// The unlock flags of the rolling-block set in the progress store: a string
// under the level number in decimal ("12" for level twelve); exactly "1"
// means unlocked, anything else (also a missing key) locked. Flags are only
// ever set. A null store reads as locked and takes no writes.

#include <optional>
#include <string>
#include <string_view>

namespace tumble {

class ProgressStore;

namespace progress {

inline constexpr std::string_view kUnlocked = "1";

// The level number a level object or button name stands for: the whole name
// is a decimal integer. Anything else (empty, spaces, letters, out of range)
// has none.
std::optional<int> levelNumber(std::string_view name);
// The key of a level's flag: its number in decimal. Wide, so that the level
// after the largest int still has a key.
std::string levelKey(long long level);

bool isUnlocked(ProgressStore* store, std::string_view key);
// Writes "1" under `key`, without a save.
void unlock(ProgressStore* store, std::string_view key);

}  // namespace progress
}  // namespace tumble
