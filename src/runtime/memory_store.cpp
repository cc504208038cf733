/*
 * Keeps progress in one map where a key holds a string or an int, whichever was set last; a getter
 * that asks for the other type answers as if the key were absent.
 */
#include "runtime/memory_store.h"

namespace tumble {

void MemoryStore::setString(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
}

std::string MemoryStore::getString(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return "";
    auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : "";
}

void MemoryStore::setInt(std::string_view key, int value) { values_[std::string(key)] = value; }

int MemoryStore::getInt(std::string_view key, int fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* i = std::get_if<int>(&it->second);
    return i ? *i : fallback;
}

std::vector<std::pair<std::string, std::variant<std::string, int>>> MemoryStore::contents() {
    // A copy in key order, so later writes do not show in it.
    return {values_.begin(), values_.end()};
}

}  // namespace tumble
