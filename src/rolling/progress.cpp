/*
 * Turns level names into numbers and numbers into store keys, and reads or sets the flag under
 * such a key.
 */
#include "rolling/progress.h"

#include <charconv>

#include "runtime/services.h"

namespace tumble::progress {

std::optional<int> levelNumber(std::string_view name) {
    int value = 0;
    const char* end = name.data() + name.size();
    auto [next, error] = std::from_chars(name.data(), end, value);
    // Parsing stops at the first foreign character: "12a" yields 12 but leaves `next` short of
    // `end`, so it has no number.
    if (name.empty() || error != std::errc() || next != end) return std::nullopt;
    return value;
}

std::string levelKey(long long level) { return std::to_string(level); }

bool isUnlocked(ProgressStore* store, std::string_view key) { return store && store->getString(key) == kUnlocked; }

void unlock(ProgressStore* store, std::string_view key) {
    if (store) store->setString(key, kUnlocked);
}

}  // namespace tumble::progress
