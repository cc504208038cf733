#include "platform/sqlite_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ostream>

#include "runtime/text.h"

namespace tumble {

namespace {

// "tmbl": marks a file as this game's store, so another program's database
// at our path is recognised and left alone.
constexpr int kApplicationId = 0x746d626c;
constexpr int kSchemaVersion = 1;
// Another copy of the game may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 2000;

// One key space: a key holds a string or an integer, never both.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS progress ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " string_value TEXT,"
    " int_value INTEGER,"
    " CHECK ((string_value IS NULL) <> (int_value IS NULL))"
    ") WITHOUT ROWID";

// The store's identity, stamped by every write: a trigger bumps `writes`
// in the same transaction, so each commit in the write-ahead log carries the
// page with the identity of the store that wrote it. A log left beside a
// file (after a crash) must carry the identity the file itself holds; one
// that carries another belongs to another store and is never replayed.
constexpr const char* kCreateIdentity =
    "CREATE TABLE IF NOT EXISTS store_identity (id BLOB NOT NULL, writes INTEGER NOT NULL);"
    "INSERT INTO store_identity SELECT randomblob(16), 0 WHERE NOT EXISTS (SELECT 1 FROM store_identity);"
    "CREATE TRIGGER IF NOT EXISTS stamp_identity AFTER INSERT ON progress"
    " BEGIN UPDATE store_identity SET writes = writes + 1; END";

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// SQLite result codes that mean "this file is not a usable database", as
// opposed to "the file cannot be reached right now".
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql, int& rc) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

// Runs a statement that yields one integer (a pragma); false on error.
bool queryInt(sqlite3* db, const char* sql, long long& value, int& rc) {
    Statement s(db, sql, rc);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(s.stmt);
    if (rc != SQLITE_ROW) return false;
    value = sqlite3_column_int64(s.stmt, 0);
    rc = SQLITE_OK;
    return true;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Copies every entry of an open store into memory; false if reading failed part way.
bool readAll(sqlite3* db, MemoryStore& into) {
    int rc;
    Statement s(db, "SELECT key, string_value, int_value FROM progress", rc);
    if (rc != SQLITE_OK) return false;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
        std::string key = columnText(s.stmt, 0);
        if (sqlite3_column_type(s.stmt, 1) != SQLITE_NULL)
            into.setString(key, columnText(s.stmt, 1));
        else if (long long v = sqlite3_column_int64(s.stmt, 2); v >= INT_MIN && v <= INT_MAX)
            into.setInt(key, static_cast<int>(v));
    }
    return rc == SQLITE_DONE;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// rename() that never replaces an existing file.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(RENAME_NOREPLACE)  // glibc's; the WebAssembly build's C library has no renameat2
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // A file system without RENAME_NOREPLACE: check, then rename.
    std::error_code ec;
    if (std::filesystem::exists(to, ec)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// Opens `file` read-only as it lies on disk, a write-ahead log beside it
// ignored; the caller closes it.
sqlite3* openImmutable(const std::filesystem::path& file) {
    // Keep URI metacharacters in the path from being read as options.
    std::string escaped = "file:";
    for (char ch : file.string()) {
        if (ch == '?' || ch == '#' || ch == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(ch));
            escaped += hex;
        } else {
            escaped += ch;
        }
    }
    escaped += "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(escaped.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

// The identity a store holds; empty when it holds none, or when it cannot be
// read (`rc` then says why).
std::string identityOf(sqlite3* db, int& rc) {
    Statement s(db, "SELECT hex(id) FROM store_identity", rc);
    if (rc != SQLITE_OK) return {};
    rc = sqlite3_step(s.stmt);
    if (rc != SQLITE_ROW) return {};
    rc = SQLITE_OK;
    return columnText(s.stmt, 0);
}

}  // namespace

struct SqliteStore::Statements {
    sqlite3_stmt* getString = nullptr;
    sqlite3_stmt* getInt = nullptr;
    sqlite3_stmt* setString = nullptr;
    sqlite3_stmt* setInt = nullptr;
    sqlite3_stmt* contents = nullptr;

    int prepare(sqlite3* db) {
        struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } table[] = {
            {&getString, "SELECT string_value FROM progress WHERE key = ?1"},
            {&getInt, "SELECT int_value FROM progress WHERE key = ?1"},
            {&setString, "INSERT OR REPLACE INTO progress (key, string_value, int_value) VALUES (?1, ?2, NULL)"},
            {&setInt, "INSERT OR REPLACE INTO progress (key, string_value, int_value) VALUES (?1, NULL, ?2)"},
            {&contents, "SELECT key, string_value, int_value FROM progress ORDER BY key"},
        };
        for (auto& entry : table)
            if (int rc = sqlite3_prepare_v3(db, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.stmt, nullptr);
                rc != SQLITE_OK)
                return rc;
        return SQLITE_OK;
    }
    ~Statements() {
        for (sqlite3_stmt* s : {getString, getInt, setString, setInt, contents}) sqlite3_finalize(s);
    }
};

std::filesystem::path defaultStorePath() {
    const std::filesystem::path tail = std::filesystem::path("tumble") / "progress.sqlite";
    // The XDG rules ignore a relative data home.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') return data / tail;
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !home[0]) return {};
    return std::filesystem::path(home) / ".local" / "share" / tail;
}

SqliteStore::SqliteStore(std::filesystem::path file, std::ostream& err) : file_(std::move(file)), err_(err) {
    open();
}

SqliteStore::~SqliteStore() { close(true); }

void SqliteStore::notice(std::string text) {
    // SQLite's own reports span lines; a notice is one.
    text = oneLine(text);
    err_ << "tumble: " << text << '\n';
    err_.flush();
    notices_.push_back(std::move(text));
    if (report_) {
        report_(notices_.back());
        reported_ = notices_.size();
    }
}

void SqliteStore::setReporter(std::function<void(const std::string&)> report) {
    report_ = std::move(report);
    if (!report_) return;
    for (; reported_ < notices_.size(); ++reported_) report_(notices_[reported_]);
}

void SqliteStore::close(bool fold) {
    statements_.reset();
    if (!db_) return;
    // Closing the last connection folds the log into the file and removes it;
    // without `fold` (after a failure) nothing more is attempted.
    if (!fold) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqliteStore::fallBackToMemory(const std::string& what) {
    close(false);
    notice("the progress store " + quoted(file_) + " cannot be written (" + what +
           "); this run's progress is kept in memory and will be lost when the game ends");
}

void SqliteStore::open() {
    if (file_.empty()) {
        notice("no place for the progress store is known (neither XDG_DATA_HOME nor HOME is set); this run's "
               "progress is kept in memory and will be lost when the game ends");
        return;
    }
    std::error_code ec;
    if (file_.has_parent_path()) {
        std::filesystem::create_directories(file_.parent_path(), ec);
        if (ec) return fallBackToMemory("cannot create the folder " + quoted(file_.parent_path()) + ": " +
                                        ec.message());
    }
    auto status = std::filesystem::status(file_, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return fallBackToMemory("it exists and is not a file");

    if (std::filesystem::exists(status)) {
        // SQLite would open an unreadable file and only fail later; look first.
        int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::string reason = std::string("it cannot be opened for reading: ") + std::strerror(errno);
            if (moveAside(reason)) {
                std::string again;
                bool broken = false;
                if (!tryOpen(again, broken)) fallBackToMemory(again);
            }
            return;
        }
        ::close(fd);
    }

    std::string reason;
    bool broken = false;
    if (tryOpen(reason, broken)) return;
    if (foreignLog_) {
        close(false);
        if (!moveLogAside()) return;
        if (tryOpen(reason, broken)) return;
    }
    if (!broken) {
        seedFromReadOnlyCopy();
        return fallBackToMemory(reason);
    }
    close(false);
    if (!moveAside(reason)) return;
    std::string again;
    if (!tryOpen(again, broken)) fallBackToMemory(again);
}

// Opens the file as a store: checks that it is ours (or empty) and whole,
// then prepares it for writing. `broken` tells a file that is not a store
// from one that cannot be reached or written.
bool SqliteStore::tryOpen(std::string& reason, bool& broken) {
    broken = false;
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        close(false);
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    auto failed = [&](int code) {
        broken = isDamage(code);
        reason = sqlite3_errmsg(db_);
        return false;
    };

    // Before anything is read through a log left beside the file, and
    // before anything could fold it in: is it this store's own?
    std::error_code ec;
    if (std::filesystem::exists(file_.string() + "-wal", ec)) {
        std::string own;
        if (sqlite3* onDisk = openImmutable(file_)) {
            own = identityOf(onDisk, rc);
            sqlite3_close_v2(onDisk);
        }
        // A file without an identity (a fresh or an older store) cannot
        // tell; a log that is busy (another copy of the game is writing
        // through it) or unreadable just now is not judged.
        std::string seen = own.empty() ? std::string() : identityOf(db_, rc);
        bool other = !own.empty() && (rc == SQLITE_OK ? seen != own : (rc & 0xff) == SQLITE_ERROR || isDamage(rc));
        if (other) {
            foreignLog_ = true;
            reason = "the write-ahead log beside it was written by another store";
            return false;
        }
    }

    // Is it ours? Reading only: nothing is written to a file we may not own.
    long long tables = 0, appId = 0;
    if (!queryInt(db_, "SELECT count(*) FROM sqlite_schema", tables, rc)) return failed(rc);
    if (!queryInt(db_, "PRAGMA application_id", appId, rc)) return failed(rc);
    if (appId != 0 && appId != kApplicationId) {
        broken = true;
        reason = "it is another program's database";
        return false;
    }
    if (tables > 0) {
        if (appId != kApplicationId) {
            broken = true;
            reason = "it is another program's database";
            return false;
        }
        int prc;
        Statement probe(db_, "SELECT key, string_value, int_value FROM progress LIMIT 0", prc);
        if (prc != SQLITE_OK) {
            broken = true;
            reason = "it has no progress table";
            return false;
        }
    }
    {
        Statement check(db_, "PRAGMA quick_check", rc);
        if (rc != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(check.stmt);
        if (rc != SQLITE_ROW) return failed(rc);
        std::string verdict = columnText(check.stmt, 0);
        if (verdict != "ok") {
            broken = true;
            reason = "it is damaged: " + verdict;
            return false;
        }
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        // A store we may read but not write: keep its progress for this run.
        readAll(db_, memory_);
        reason = "the file is read-only";
        return false;
    }

    // Ours: make it durable per write, then create the table in a fresh file.
    bool created = false;
    char* message = nullptr;
    auto exec = [&](const char* sql) {
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            reason = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            message = nullptr;
            readAll(db_, memory_);
            return false;
        }
        return true;
    };
    if (!exec("PRAGMA journal_mode=WAL") || !exec("PRAGMA synchronous=FULL")) return false;
    if (tables == 0) {
        std::string init = std::string("BEGIN IMMEDIATE; ") + kCreateSchema + "; " + kCreateIdentity +
                           "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                           "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
        if (!exec(init.c_str())) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (identityOf(db_, rc).empty()) {
        // A store from before identities: give it one.
        std::string add = std::string("BEGIN IMMEDIATE; ") + kCreateIdentity + "; COMMIT;";
        if (!exec(add.c_str())) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        created = true;
    }
    // The file itself holds the identity from the start, so a log can be
    // told apart even if the game is killed before its first checkpoint.
    if (created || tables == 0) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    statements_ = std::make_unique<Statements>();
    if (rc = statements_->prepare(db_); rc != SQLITE_OK) return failed(rc);
    return true;
}

// Moves a file that is not a readable store (and its SQLite side files)
// aside under a new name. False, with the run kept in memory, when it
// cannot be moved.
bool SqliteStore::moveAside(const std::string& reason) {
    close(false);
    const std::string stem = file_.string() + ".broken-" + timestamp();
    std::filesystem::path target = stem;
    int error = 0;
    for (int n = 2; (error = renameNoReplace(file_, target)) == EEXIST && n < 100; ++n)
        target = stem + "-" + std::to_string(n);
    if (error != 0) {
        notice("the progress store " + quoted(file_) + " could not be read (" + reason +
               ") and could not be moved aside (" + std::strerror(error) +
               "); it was left as it is and this run's progress is kept in memory and will be lost when the "
               "game ends");
        return false;
    }
    // A stale write-ahead log beside a fresh file would be replayed into it.
    for (const char* side : kSidecars) {
        std::filesystem::path from = file_.string() + side;
        std::error_code ec;
        if (std::filesystem::exists(from, ec)) renameNoReplace(from, target.string() + side);
    }
    setAside_ = target;
    notice("the progress store " + quoted(file_) + " could not be read (" + reason + "); it was kept as " +
           quoted(target) + " and play starts from fresh progress");
    return true;
}

// Keeps another store's write-ahead log, found beside ours, under a new
// name, so that our file opens with its own progress and nothing is lost.
// False, with the run kept in memory, when it cannot be moved.
bool SqliteStore::moveLogAside() {
    foreignLog_ = false;
    const std::string log = file_.string() + "-wal";
    const std::string stem = log + ".foreign-" + timestamp();
    std::filesystem::path target = stem;
    int error = 0;
    for (int n = 2; (error = renameNoReplace(log, target)) == EEXIST && n < 100; ++n) target = stem + "-" + std::to_string(n);
    if (error != 0) {
        notice("the progress store " + quoted(file_) + " has another store's write-ahead log beside it, which could "
               "not be moved aside (" + std::strerror(error) +
               "); both were left as they are and this run's progress is kept in memory and will be lost when the "
               "game ends");
        return false;
    }
    // The index of the log that went; SQLite rebuilds it.
    std::error_code ec;
    std::filesystem::remove(file_.string() + "-shm", ec);
    notice("the progress store " + quoted(file_) + " had another store's write-ahead log beside it; the log was kept "
           "as " + quoted(target) + " and play goes on from the store's own progress");
    return true;
}

// When the folder cannot be written, a store cleanly closed there can still
// be read without its side files: start the run from what it holds.
void SqliteStore::seedFromReadOnlyCopy() {
    close(false);
    if (!memory_.contents().empty()) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) return;
    if (sqlite3* db = openImmutable(file_)) {
        long long appId = 0;
        int rc;
        if (queryInt(db, "PRAGMA application_id", appId, rc) && appId == kApplicationId) readAll(db, memory_);
        sqlite3_close_v2(db);
    }
}

void SqliteStore::writeFailed(const char* what) {
    std::string reason = db_ ? sqlite3_errmsg(db_) : "no store";
    readAll(db_, memory_);
    close(false);
    notice(std::string("progress could not be ") + what + " " + quoted(file_) + " (" + reason +
           "); from now on this run's progress is kept in memory and will be lost when the game ends");
}

namespace {

// Binds, steps and resets one statement. step() gives SQLITE_ROW or
// SQLITE_DONE on success, or the error (a failed bind included).
struct Run {
    sqlite3_stmt* stmt;
    int bound = SQLITE_OK;
    explicit Run(sqlite3_stmt* s) : stmt(s) {}
    ~Run() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    Run& text(int index, std::string_view value) {
        if (bound == SQLITE_OK)
            bound = sqlite3_bind_text64(stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return *this;
    }
    Run& integer(int index, int value) {
        if (bound == SQLITE_OK) bound = sqlite3_bind_int(stmt, index, value);
        return *this;
    }
    int step() { return bound == SQLITE_OK ? sqlite3_step(stmt) : bound; }
};

}  // namespace

void SqliteStore::setString(std::string_view key, std::string_view value) {
    if (db_) {
        if (Run(statements_->setString).text(1, key).text(2, value).step() == SQLITE_DONE) return;
        writeFailed("written to");
    }
    memory_.setString(key, value);
}

void SqliteStore::setInt(std::string_view key, int value) {
    if (db_) {
        if (Run(statements_->setInt).text(1, key).integer(2, value).step() == SQLITE_DONE) return;
        writeFailed("written to");
    }
    memory_.setInt(key, value);
}

std::string SqliteStore::getString(std::string_view key) {
    if (db_) {
        Run run(statements_->getString);
        int rc = run.text(1, key).step();
        if (rc == SQLITE_DONE) return "";
        if (rc == SQLITE_ROW) return columnText(run.stmt, 0);
    }
    if (db_) writeFailed("read from");
    return memory_.getString(key);
}

int SqliteStore::getInt(std::string_view key, int fallback) {
    if (db_) {
        Run run(statements_->getInt);
        int rc = run.text(1, key).step();
        if (rc == SQLITE_DONE) return fallback;
        if (rc == SQLITE_ROW) {
            // A string under this key reads as missing.
            if (sqlite3_column_type(run.stmt, 0) == SQLITE_NULL) return fallback;
            long long v = sqlite3_column_int64(run.stmt, 0);
            return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : fallback;
        }
    }
    if (db_) writeFailed("read from");
    return memory_.getInt(key, fallback);
}

void SqliteStore::save() {
    // Every write is already durable; a busy reader only delays the fold.
    if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::vector<std::pair<std::string, std::variant<std::string, int>>> SqliteStore::contents() {
    if (db_) {
        std::vector<std::pair<std::string, std::variant<std::string, int>>> out;
        Run run(statements_->contents);
        int rc;
        while ((rc = run.step()) == SQLITE_ROW) {
            std::string key = columnText(run.stmt, 0);
            if (sqlite3_column_type(run.stmt, 1) != SQLITE_NULL)
                out.emplace_back(std::move(key), columnText(run.stmt, 1));
            else if (long long v = sqlite3_column_int64(run.stmt, 2); v >= INT_MIN && v <= INT_MAX)
                out.emplace_back(std::move(key), static_cast<int>(v));
        }
        if (rc == SQLITE_DONE) return out;
        writeFailed("read from");
    }
    return memory_.contents();
}

}  // namespace tumble
