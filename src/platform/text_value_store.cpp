/*
 * Stores strings and ints as tagged text under a key prefix and keeps a copy in memory. The typed
 * setters and getters go through write() and read(), which also put the values they handle into
 * that copy. When the storage fails, fallBack() saves what can still be read, drops the storage
 * and raises a notice; from then on memory answers alone.
 */
#include "platform/text_value_store.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace tumble {

TextValueStore::TextValueStore(std::unique_ptr<TextStorage> storage) : storage_(std::move(storage)) {
    if (!storage_) fallBack("no storage");
}

std::string TextValueStore::encode(const std::variant<std::string, int>& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return "s" + *s;
    return "i" + std::to_string(std::get<int>(value));
}

std::optional<std::variant<std::string, int>> TextValueStore::decode(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view body = text.substr(1);
    // A lone "s" is a stored empty string, while a lone "i" holds no number and is turned down.
    if (text[0] == 's') return std::string(body);
    if (text[0] != 'i' || body.empty()) return std::nullopt;
    long long value = 0;
    auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    // Parsing stops at the first character that does not fit, so the end check catches "i12x";
    // "i3000000000" fits a long long and is caught by the int range.
    if (error != std::errc() || end != body.data() + body.size() || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// Runs at most once per store: it empties storage_, and the calls outside the constructor are made
// only with a storage in hand.
void TextValueStore::fallBack(const std::string& what) {
    // A full storage still reads: take everything of ours it holds that this
    // run has not read yet, so progress from before stays in play (what was
    // written this run is newer and stays).
    std::unique_ptr<TextStorage> storage = std::move(storage_);
    // With no storage, or one that cannot list its keys, nothing is copied and only the notice
    // follows.
    if (auto keys = storage ? storage->keys() : std::nullopt) {
        std::vector<std::string> known;
        for (auto& [k, v] : memory_.contents()) known.push_back(k);
        for (const std::string& full : *keys) {
            if (!full.starts_with(kPrefix)) continue;
            std::string key = full.substr(kPrefix.size());
            if (std::find(known.begin(), known.end(), key) != known.end()) continue;
            auto got = storage->get(full);
            // An entry that cannot be read, is gone or does not decode is skipped alone; the
            // others still come over.
            auto value = got && *got ? decode(**got) : std::nullopt;
            if (!value) continue;
            if (auto* s = std::get_if<std::string>(&*value)) memory_.setString(key, *s);
            else memory_.setInt(key, std::get<int>(*value));
        }
    }
    std::string text = "progress cannot be kept in this browser (" + what +
                       "); it is kept until the page closes";
    // reported_ counts the notices handed over, so one raised before a reporter is set, as in the
    // constructor, waits for setReporter().
    notices_.push_back(text);
    if (report_) {
        report_(text);
        reported_ = notices_.size();
    }
}

void TextValueStore::setReporter(std::function<void(const std::string&)> report) {
    report_ = std::move(report);
    for (; reported_ < notices_.size(); ++reported_) report_(notices_[reported_]);
}

std::optional<std::variant<std::string, int>> TextValueStore::read(std::string_view key) {
    if (!storage_) {
        // The listing is searched because getString() and getInt() cannot tell a missing key from
        // a default, nor which kind a key holds.
        for (auto& [k, v] : memory_.contents())
            if (k == key) return v;
        return std::nullopt;
    }
    auto got = storage_->get(std::string(kPrefix) + std::string(key));
    if (!got) {
        // The message is built while storage_ still points to the storage. fallBack() then empties
        // it, so the repeated read() is answered from memory and goes no deeper.
        fallBack("reading failed: " + storage_->lastError());
        return read(key);
    }
    if (!*got) return std::nullopt;
    auto value = decode(**got);
    // Remember what was read, so a fall back to memory keeps it.
    if (value) {
        if (auto* s = std::get_if<std::string>(&*value)) memory_.setString(key, *s);
        else memory_.setInt(key, std::get<int>(*value));
    }
    return value;
}

void TextValueStore::write(std::string_view key, const std::variant<std::string, int>& value) {
    // Memory comes first: if the storage refuses, fallBack() finds the key already known and does
    // not put the older stored value over the new one.
    if (auto* s = std::get_if<std::string>(&value)) memory_.setString(key, *s);
    else memory_.setInt(key, std::get<int>(value));
    if (storage_ && !storage_->set(std::string(kPrefix) + std::string(key), encode(value)))
        fallBack("writing failed: " + storage_->lastError());
}

void TextValueStore::setString(std::string_view key, std::string_view value) { write(key, std::string(value)); }

void TextValueStore::setInt(std::string_view key, int value) { write(key, value); }

std::string TextValueStore::getString(std::string_view key) {
    auto v = read(key);
    const auto* s = v ? std::get_if<std::string>(&*v) : nullptr;
    return s ? *s : "";
}

int TextValueStore::getInt(std::string_view key, int fallback) {
    auto v = read(key);
    const int* i = v ? std::get_if<int>(&*v) : nullptr;
    return i ? *i : fallback;
}

std::vector<std::pair<std::string, std::variant<std::string, int>>> TextValueStore::contents() {
    if (!storage_) return memory_.contents();
    auto keys = storage_->keys();
    if (!keys) {
        fallBack("listing failed: " + storage_->lastError());
        return memory_.contents();
    }
    // What the storage holds now (sorted by key, as the dump wants).
    MemoryStore now;
    for (const std::string& full : *keys) {
        if (!full.starts_with(kPrefix)) continue;
        std::string_view key = std::string_view(full).substr(kPrefix.size());
        auto value = read(key);
        // read() may have fallen back in the middle of the list; the half-built result is then
        // dropped for the memory copy, which is fuller.
        if (!storage_) return memory_.contents();
        if (!value) continue;
        if (auto* s = std::get_if<std::string>(&*value)) now.setString(key, *s);
        else now.setInt(key, std::get<int>(*value));
    }
    return now.contents();
}

}  // namespace tumble
