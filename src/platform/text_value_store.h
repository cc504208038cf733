#pragma once
// A progress store on a storage that keeps only text under text keys (the
// browser's localStorage). Each key lives under a prefix of its own, its
// value tagged with its kind: "s" + the text, or "i" + the decimal integer,
// so the one key space and "a key of the other kind reads as missing" hold
// as they do in the SQLite store. An entry that is not one of ours (another
// page's, or damaged) reads as missing and is replaced by the next write.
//
// Every write goes to the storage before the call returns. When the
// storage refuses (no storage, full, forbidden), progress of the run goes
// on in memory from what was read so far, and the player gets one notice.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/memory_store.h"
#include "runtime/services.h"

namespace tumble {

// The text storage underneath. Each call may fail; a failed call returns false / nullopt.
class TextStorage {
public:
    virtual ~TextStorage() = default;
    virtual std::optional<std::optional<std::string>> get(const std::string& key) = 0;  // outer empty: failed
    virtual bool set(const std::string& key, const std::string& value) = 0;
    virtual std::optional<std::vector<std::string>> keys() = 0;
    // Removing a key that is not there succeeds.
    virtual bool remove(const std::string& key) = 0;
    // Why the last call failed, for the notice.
    virtual std::string lastError() const = 0;
};

class TextValueStore : public ProgressStore {
public:
    static constexpr std::string_view kPrefix = "tumble/";

    explicit TextValueStore(std::unique_ptr<TextStorage> storage);

    void setString(std::string_view key, std::string_view value) override;
    std::string getString(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    int getInt(std::string_view key, int fallback = 0) override;
    void save() override {}  // every write is already stored
    std::vector<std::pair<std::string, std::variant<std::string, int>>> contents() override;

    bool inMemory() const { return !storage_; }
    const std::vector<std::string>& notices() const { return notices_; }
    // Notices not yet reported go to `report` now, later ones as they come.
    void setReporter(std::function<void(const std::string&)> report);

    // The stored text for a value, and back (nullopt: not one of ours).
    static std::string encode(const std::variant<std::string, int>& value);
    static std::optional<std::variant<std::string, int>> decode(std::string_view text);

private:
    std::optional<std::variant<std::string, int>> read(std::string_view key);
    void write(std::string_view key, const std::variant<std::string, int>& value);
    void fallBack(const std::string& what);

    std::unique_ptr<TextStorage> storage_;  // null once it has failed: memory only
    MemoryStore memory_;                    // what this run knows; the whole truth once in memory
    std::vector<std::string> notices_;
    std::size_t reported_ = 0;
    std::function<void(const std::string&)> report_;
};

}  // namespace tumble
