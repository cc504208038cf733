#pragma once
// The player's progress in an SQLite file.
//
// Every write is its own transaction in WAL mode with synchronous=FULL, so a
// write is on disk when the call returns and a killed game loses nothing it
// wrote; save() then only folds the log back into the main file.
//
// The store never loses a file it did not make: a file that is not a
// readable store (garbage, truncated, another program's database, no read
// permission) is renamed aside as FILE.broken-YYYYMMDD-HHMMSS and play starts
// on a fresh store. When no store can be written at that place (read-only
// folder or file, full disk...), progress of the run is kept in memory,
// starting from what could still be read. Each such event makes one notice
// for the player: written to the error stream at once and handed to the
// reporter (the game log) once there is one.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "runtime/memory_store.h"
#include "runtime/services.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tumble {

// $XDG_DATA_HOME/tumble/progress.sqlite, else ~/.local/share/tumble/progress.sqlite;
// empty when neither a data home nor a home folder is known.
std::filesystem::path defaultStorePath();

class SqliteStore : public ProgressStore {
public:
    // Opens or creates the store at `file`, creating folders as needed. Never
    // throws and never fails: see inMemory() and the notices. `err` gets each
    // notice as one "tumble: ..." line and must outlive the store.
    SqliteStore(std::filesystem::path file, std::ostream& err);
    ~SqliteStore() override;  // folds the log into the file and closes it
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    void setString(std::string_view key, std::string_view value) override;
    std::string getString(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    int getInt(std::string_view key, int fallback = 0) override;
    // A sync point: moves the write-ahead log into the main file.
    void save() override;
    std::vector<std::pair<std::string, std::variant<std::string, int>>> contents() override;

    const std::filesystem::path& file() const { return file_; }
    // True when progress of this run lives only in memory.
    bool inMemory() const { return db_ == nullptr; }
    // Where a broken file was moved to; empty when none was.
    const std::filesystem::path& setAside() const { return setAside_; }
    // Every notice so far, oldest first.
    const std::vector<std::string>& notices() const { return notices_; }
    // Notices not yet reported go to `report` now, later ones as they come.
    // The store's destructor never calls it, so it may point into a scene
    // that dies first.
    void setReporter(std::function<void(const std::string&)> report);

private:
    struct Statements;

    void open();
    bool tryOpen(std::string& reason, bool& broken);
    bool moveAside(const std::string& reason);
    bool moveLogAside();
    void fallBackToMemory(const std::string& what);
    void seedFromReadOnlyCopy();
    void notice(std::string text);
    void close(bool fold);
    // A failed statement: say so once and carry on in memory.
    void writeFailed(const char* what);

    std::filesystem::path file_;
    std::ostream& err_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    MemoryStore memory_;
    std::filesystem::path setAside_;
    bool foreignLog_ = false;  // the last tryOpen found another store's write-ahead log
    std::vector<std::string> notices_;
    std::size_t reported_ = 0;
    std::function<void(const std::string&)> report_;
};

}  // namespace tumble
