// The SQLite progress store: values and kinds, durability under SIGKILL,
// files that are not a store, places that cannot be written, and its wiring
// into headless runs.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/sqlite_store.h"
#include "support/native_only.h"
#include "support/temp_path.h"

using namespace tumble;
namespace fs = std::filesystem;

namespace {

using Contents = std::vector<std::pair<std::string, std::variant<std::string, int>>>;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Runs `body` in a child process, as the unprivileged user when we are root
// (root reads and writes through any permission bits). The body returns ""
// on success or what went wrong.
std::string inChildProcess(const std::function<std::string()>& body, bool unprivileged) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            result = "cannot drop privileges";
        if (result.empty()) result = body();
        if (result.empty()) result = "ok";
        (void)!::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return "child died";
    return result == "ok" ? "" : result;
}

// Whether permission bits stop this process: false for root, unless we can
// act as nobody in a child.
bool canActUnprivileged() {
    if (::geteuid() != 0) return true;
    return inChildProcess([] { return ::geteuid() == 65534 ? "" : "still root"; }, true).empty();
}

class Store : public ::testing::Test {
protected:
    std::optional<testsupport::TempDir> temp_;
    fs::path dir;
    std::ostringstream err;

    // A case may run both again to start over in a fresh folder.
    void SetUp() override {
        temp_.emplace("tumble-store");
        dir = temp_->path();
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { temp_.reset(); }
    fs::path file(const std::string& name = "progress.sqlite") const { return dir / name; }

    // Files in the folder whose names start with `prefix`.
    std::vector<fs::path> filesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> out;
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
        return out;
    }

    // A store with a few entries, cleanly closed; returns its bytes.
    std::string makeStore(const fs::path& where, int entries = 3) {
        {
            SqliteStore store(where, err);
            for (int i = 0; i < entries; ++i) store.setString(std::to_string(i + 1), "1");
            store.setInt("Level", 7);
        }
        return readFile(where);
    }
};

TEST_F(Store, ValuesRoundTripWithTheirKindsAndDefaults) {
    SqliteStore store(file(), err);
    EXPECT_FALSE(store.inMemory());
    EXPECT_TRUE(store.notices().empty()) << err.str();

    // Missing keys.
    EXPECT_EQ(store.getString("1"), "");
    EXPECT_EQ(store.getInt("Level"), 0);
    EXPECT_EQ(store.getInt("Level", 1), 1);

    store.setString("1", "1");
    store.setString("12", "true");
    store.setInt("Level", 3);
    store.setInt("negative", -2147483647 - 1);
    store.setString("empty", "");
    EXPECT_EQ(store.getString("1"), "1");
    EXPECT_EQ(store.getString("12"), "true");
    EXPECT_EQ(store.getInt("Level", 1), 3);
    EXPECT_EQ(store.getInt("negative", 1), -2147483647 - 1);
    // An empty string is a stored string, not a missing key.
    EXPECT_EQ(store.getInt("empty", 5), 5);
    EXPECT_EQ(store.contents().size(), 5u);

    // A key of the other kind reads as missing.
    EXPECT_EQ(store.getString("Level"), "");
    EXPECT_EQ(store.getInt("1", 9), 9);
    EXPECT_EQ(store.getInt("12", 9), 9);

    // Overwriting, also with the other kind.
    store.setString("1", "0");
    store.setInt("12", 12);
    store.setString("Level", "4");
    EXPECT_EQ(store.getString("1"), "0");
    EXPECT_EQ(store.getInt("12", 0), 12);
    EXPECT_EQ(store.getString("12"), "");
    EXPECT_EQ(store.getString("Level"), "4");
    EXPECT_EQ(store.getInt("Level", 1), 1);
    EXPECT_EQ(store.contents(), (Contents{{"1", "0"}, {"12", 12}, {"Level", "4"}, {"empty", ""},
                                         {"negative", -2147483647 - 1}}));
}

TEST_F(Store, ValuesSurviveReopeningAndSaveAndCloseFoldTheLog) {
    {
        SqliteStore store(file(), err);
        store.setString("2", "1");
        store.save();
        store.setInt("Level", 8);  // after the save: must still be there
    }
    EXPECT_FALSE(fs::exists(file().string() + "-wal"));  // closed cleanly
    SqliteStore again(file(), err);
    EXPECT_TRUE(again.notices().empty()) << err.str();
    EXPECT_EQ(again.contents(), (Contents{{"2", "1"}, {"Level", 8}}));
}

TEST_F(Store, KeysAndValuesAreDataNeverSql) {
    const std::string nul("a\0b", 3);
    const std::vector<std::string> keys = {
        "'", "\"", "'; DROP TABLE progress; --", "1' OR '1'='1", "%", "_", "Level\"); DELETE FROM progress; --",
        "", "caf\xc3\xa9", nul, std::string("a"), "?1", ":key", "$x",
    };
    {
        SqliteStore store(file(), err);
        for (std::size_t i = 0; i < keys.size(); ++i) store.setString(keys[i], keys[i] + "=" + std::to_string(i));
        store.setInt("' OR 1=1 --", 5);
        store.setString("value", "'); DROP TABLE progress; --");
    }
    SqliteStore store(file(), err);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(store.getString(keys[i]), keys[i] + "=" + std::to_string(i));
    }
    EXPECT_EQ(store.getInt("' OR 1=1 --", 0), 5);
    EXPECT_EQ(store.getString("value"), "'); DROP TABLE progress; --");
    EXPECT_EQ(store.getString(std::string("a\0c", 3)), "");  // the bytes after a NUL count
    EXPECT_EQ(store.getString("%a"), "");    // no pattern matching
    EXPECT_EQ(store.contents().size(), keys.size() + 2);
}

TEST_F(Store, FoldersAreCreatedAndTheDefaultPathFollowsXdg) {
    fs::path deep = dir / "a" / "b" / "progress.sqlite";
    {
        SqliteStore store(deep, err);
        store.setInt("Level", 2);
        EXPECT_FALSE(store.inMemory());
    }
    EXPECT_TRUE(fs::is_regular_file(deep));

    struct Saved {
        const char* name;
        std::string value;
        bool had;
    } saved[] = {{"XDG_DATA_HOME", "", false}, {"HOME", "", false}};
    for (Saved& s : saved)
        if (const char* v = std::getenv(s.name)) s.value = v, s.had = true;

    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(defaultStorePath(), fs::path("/data/home/tumble/progress.sqlite"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(defaultStorePath(), fs::path("/home/player/.local/share/tumble/progress.sqlite"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultStorePath(), fs::path("/home/player/.local/share/tumble/progress.sqlite"));

    for (Saved& s : saved)
        if (s.had)
            ::setenv(s.name, s.value.c_str(), 1);
        else
            ::unsetenv(s.name);
}

// What a file that is not a store was made of.
struct BadFile {
    const char* name;
    std::function<void(Store&, const fs::path&)> make;
};

void garbage(Store&, const fs::path& p) {
    std::mt19937 random(7);
    std::string bytes(5000, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    writeFile(p, bytes);
}

void notes(Store&, const fs::path& p) { writeFile(p, "my notes, not a database\n"); }

void sqliteHeaderOnly(Store&, const fs::path& p) { writeFile(p, std::string("SQLite format 3\0", 16)); }

// A store cut short at `bytes`.
std::function<void(Store&, const fs::path&)> truncatedAt(std::size_t bytes) {
    return [bytes](Store& s, const fs::path& p) {
        fs::path whole = p.parent_path() / "whole.sqlite";
        SqliteStore store(whole, std::cerr);
        for (int i = 0; i < 300; ++i) store.setString("key number " + std::to_string(i), std::string(40, 'x'));
        store.save();
        (void)s;
        std::string full = readFile(whole);
        ASSERT_GT(full.size(), bytes);
        writeFile(p, full.substr(0, bytes));
    };
}

// A store with one page in the middle overwritten: it opens, and SQLite's
// check reports the damage over several lines.
void damagedPage(Store& s, const fs::path& p) {
    truncatedAt(4096 * 4)(s, p);
    std::string bytes = readFile(p.parent_path() / "whole.sqlite");
    std::mt19937 random(11);
    for (std::size_t i = 4096 * 2; i < 4096 * 3; ++i) bytes[i] = static_cast<char>(random());
    writeFile(p, bytes);
}

// A database of another program, optionally with its write-ahead log beside it.
std::function<void(Store&, const fs::path&)> otherProgram(const char* setup) {
    return [setup](Store&, const fs::path& p) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, setup, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // Leave a log behind as a crash would, so the side files must move too.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_close(db);
    };
}

TEST_F(Store, AFileThatIsNotAStoreIsKeptAsideAndPlayStartsFresh) {
    const BadFile cases[] = {
        {"garbage", garbage},
        {"text file", notes},
        {"bare header", sqliteHeaderOnly},
        {"truncated to 100 bytes", truncatedAt(100)},
        {"truncated to one page", truncatedAt(4096)},
        {"truncated mid-way", truncatedAt(4096 * 3 + 1000)},
        {"a damaged page", damagedPage},
        {"another program's database",
         otherProgram("CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('ada'), ('bob');")},
        {"another program's database with a log",
         otherProgram("PRAGMA journal_mode=WAL; CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('ada');")},
        {"another program's empty database", otherProgram("PRAGMA application_id = 1234;")},
        {"a table named like ours without our mark",
         otherProgram("CREATE TABLE progress (key TEXT, string_value TEXT, int_value INTEGER);")},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        err.str("");
        c.make(*this, file());
        if (HasFatalFailure()) return;
        const std::string original = readFile(file());
        std::set<std::string> sides;
        for (const char* side : {"-wal", "-shm"})
            if (fs::exists(file().string() + side)) sides.insert(side);

        SqliteStore store(file(), err);
        EXPECT_FALSE(store.inMemory());
        ASSERT_FALSE(store.setAside().empty());
        // Kept byte for byte, side files along with it.
        EXPECT_EQ(readFile(store.setAside()), original);
        for (const std::string& side : sides) EXPECT_TRUE(fs::exists(store.setAside().string() + side)) << side;
        EXPECT_EQ(store.setAside().parent_path(), dir);
        EXPECT_EQ(store.setAside().filename().string().rfind("progress.sqlite.broken-", 0), 0u);
        // One message, on the error stream and for the game log.
        ASSERT_EQ(store.notices().size(), 1u);
        const std::string& notice = store.notices()[0];
        EXPECT_NE(notice.find("could not be read"), std::string::npos) << notice;
        EXPECT_NE(notice.find("kept as '" + store.setAside().string() + "'"), std::string::npos) << notice;
        EXPECT_NE(notice.find("fresh progress"), std::string::npos) << notice;
        EXPECT_EQ(notice.find_first_of("\n\r"), std::string::npos) << notice;
        EXPECT_EQ(err.str(), "tumble: " + notice + "\n");

        // Fresh progress, on disk at the usual place.
        EXPECT_TRUE(store.contents().empty());
        store.setString("1", "1");
        EXPECT_EQ(store.getString("1"), "1");
    }
}

TEST_F(Store, AnotherProgramsDatabaseIsKeptWhole) {
    otherProgram("PRAGMA journal_mode=WAL; CREATE TABLE users (name TEXT); INSERT INTO users VALUES ('ada');")(
        *this, file());
    fs::path aside;
    {
        SqliteStore store(file(), err);
        aside = store.setAside();
        store.setInt("Level", 2);
    }
    // The set-aside file and its log still open as that program's data.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(aside.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM users", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ada");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    // And the fresh store holds only our own value.
    SqliteStore store(file(), err);
    EXPECT_TRUE(store.notices().empty());
    EXPECT_EQ(store.contents(), (Contents{{"Level", 2}}));
}

TEST_F(Store, TwoBrokenFilesInOneSecondGetDistinctNames) {
    std::set<fs::path> asides;
    for (int i = 0; i < 3; ++i) {
        writeFile(file(), "broken " + std::to_string(i));
        SqliteStore store(file(), err);
        asides.insert(store.setAside());
    }
    EXPECT_EQ(asides.size(), 3u);
    EXPECT_EQ(filesStartingWith("progress.sqlite.broken-").size(), 3u);
}

TEST_F(Store, AnEmptyFileBecomesAStore) {
    writeFile(file(), "");
    SqliteStore store(file(), err);
    EXPECT_TRUE(store.setAside().empty());
    EXPECT_TRUE(store.notices().empty());
    store.setInt("Level", 1);
    EXPECT_EQ(store.getInt("Level", 0), 1);
}

NATIVE_TEST_F(Store, AFileWeCannotReadIsKeptAside, "forks a child") {
    if (!canActUnprivileged()) GTEST_SKIP() << "running as root and cannot switch to an unprivileged user";
    std::string original = makeStore(file());
    ::chmod(file().c_str(), 0);
    ::chmod(dir.c_str(), 0777);  // the unprivileged user may rename in it
    std::string result = inChildProcess(
        [&]() -> std::string {
            std::ostringstream childErr;
            SqliteStore store(file(), childErr);
            if (store.inMemory()) return "in memory: " + childErr.str();
            if (store.setAside().empty()) return "not set aside: " + childErr.str();
            if (store.notices().size() != 1) return "notices: " + childErr.str();
            if (store.notices()[0].find("cannot be opened for reading") == std::string::npos)
                return "notice: " + store.notices()[0];
            store.setString("1", "1");
            return store.getString("1") == "1" ? "" : "fresh store does not work";
        },
        true);
    EXPECT_EQ(result, "");
    auto asides = filesStartingWith("progress.sqlite.broken-");
    ASSERT_EQ(asides.size(), 1u);
    ::chmod(asides[0].c_str(), 0600);
    EXPECT_EQ(readFile(asides[0]), original);
}

TEST_F(Store, WithNowhereToWriteProgressIsKeptInMemory) {
    // A path whose folder cannot exist: stops root too.
    writeFile(dir / "plain-file", "x");
    SqliteStore store(dir / "plain-file" / "progress.sqlite", err);
    EXPECT_TRUE(store.inMemory());
    ASSERT_EQ(store.notices().size(), 1u);
    EXPECT_NE(store.notices()[0].find("kept in memory"), std::string::npos) << store.notices()[0];
    EXPECT_EQ(err.str(), "tumble: " + store.notices()[0] + "\n");
    store.setString("1", "1");
    store.setInt("Level", 4);
    store.save();
    EXPECT_EQ(store.getString("1"), "1");
    EXPECT_EQ(store.getInt("Level", 1), 4);
    EXPECT_EQ(store.getString("Level"), "");
    EXPECT_EQ(store.contents(), (Contents{{"1", "1"}, {"Level", 4}}));
    EXPECT_EQ(readFile(dir / "plain-file"), "x");

    // A folder where the store should be.
    fs::create_directory(dir / "folder");
    SqliteStore onFolder(dir / "folder", err);
    EXPECT_TRUE(onFolder.inMemory());
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST_F(Store, AReadOnlyFolderOrFileKeepsProgressInMemoryFromWhatItHolds) {
    if (!canActUnprivileged()) GTEST_SKIP() << "running as root and cannot switch to an unprivileged user";
    struct Case {
        const char* name;
        bool existing;     // a store is there already
        mode_t fileMode;   // of the existing store
        mode_t dirMode;
    } cases[] = {
        {"read-only folder, no store yet", false, 0, 0555},
        {"read-only folder with a store", true, 0666, 0555},
        {"read-only store file", true, 0444, 0777},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        std::string original;
        if (c.existing) {
            original = makeStore(file(), 2);
            ::chmod(file().c_str(), c.fileMode);
        }
        ::chmod(dir.c_str(), c.dirMode);
        bool existing = c.existing;
        std::string result = inChildProcess(
            [&]() -> std::string {
                std::ostringstream childErr;
                SqliteStore store(file(), childErr);
                if (!store.inMemory()) return "not in memory";
                if (store.notices().size() != 1 || store.notices()[0].find("kept in memory") == std::string::npos)
                    return "notice: " + childErr.str();
                Contents expected;
                if (existing) expected = {{"1", "1"}, {"2", "1"}, {"Level", 7}};
                if (store.contents() != expected) return "did not start from the stored progress";
                store.setString("3", "1");
                store.setInt("Level", 8);
                if (store.getString("3") != "1" || store.getInt("Level", 0) != 8) return "memory does not work";
                return "";
            },
            true);
        EXPECT_EQ(result, "");
        ::chmod(dir.c_str(), 0700);
        if (c.existing) {
            EXPECT_EQ(readFile(file()), original);
        } else {
            EXPECT_FALSE(fs::exists(file()));
        }
    }
}

NATIVE_TEST_F(Store, AWriteThatFailsDuringPlayMovesTheRunToMemoryKeepingProgress, "holds a file lock") {
    // Another program holds the write lock past the store's patience (2 s).
    SqliteStore store(file(), err);
    store.setString("1", "1");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store.setString("2", "1");
    EXPECT_TRUE(store.inMemory());
    ASSERT_EQ(store.notices().size(), 1u);
    EXPECT_NE(store.notices()[0].find("could not be written to"), std::string::npos) << store.notices()[0];
    EXPECT_NE(store.notices()[0].find("kept in memory"), std::string::npos) << store.notices()[0];
    // What was on disk and the failed write are both still there for this run.
    EXPECT_EQ(store.contents(), (Contents{{"1", "1"}, {"2", "1"}}));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.setInt("Level", 3);
    EXPECT_EQ(store.getInt("Level", 1), 3);
    EXPECT_EQ(store.notices().size(), 1u);  // said once
}

NATIVE_TEST_F(Store, EveryAcknowledgedWriteSurvivesSigkill, "forks a child") {
    // A child writes keys one by one and reports each write as it returns;
    // it is killed at a random moment, and the file must open cleanly with
    // every reported key. Every fifth round starts a new file, so kills also
    // land while the store is being created.
    std::mt19937 random(20261223);
    constexpr int kRounds = 30;
    fs::path path;
    std::vector<std::string> acknowledged;  // on the current file
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (round % 5 == 0) {
            path = file("crash-" + std::to_string(round) + ".sqlite");
            acknowledged.clear();
        }
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            std::ostringstream childErr;
            SqliteStore store(path, childErr);
            for (int i = 0;; ++i) {
                std::string key = std::to_string(round) + "/" + std::to_string(i);
                if (i % 2)
                    store.setInt(key, i);
                else
                    store.setString(key, "1");
                if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(1);
            }
        }
        ::close(fds[1]);
        // Kill after 0 to 60 acknowledged writes, at a random point of the next.
        int wanted = static_cast<int>(random() % 61);
        int got = 0, value = 0;
        while (got < wanted && ::read(fds[0], &value, sizeof value) == sizeof value) ++got;
        ::usleep(static_cast<useconds_t>(random() % 1500));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
        // Writes acknowledged before the kill are still in the pipe.
        while (::read(fds[0], &value, sizeof value) == sizeof value) ++got;
        ::close(fds[0]);
        for (int i = 0; i < got; ++i) acknowledged.push_back(std::to_string(round) + "/" + std::to_string(i));

        SqliteStore store(path, err);
        ASSERT_FALSE(store.inMemory()) << err.str();
        ASSERT_TRUE(store.notices().empty()) << err.str();
        for (const std::string& key : acknowledged) {
            int i = std::stoi(key.substr(key.find('/') + 1));
            if (i % 2)
                ASSERT_EQ(store.getInt(key, -1), i) << key;
            else
                ASSERT_EQ(store.getString(key), "1") << key;
        }
    }
}

// A write-ahead log is replayed into the file beside it when the store opens.
// Another store's log there (files copied about, a backup restored beside a
// stale log) must not replace this store's progress: it is kept aside, and
// the store's own log after a crash still replays.
NATIVE_TEST_F(Store, AnotherStoresLogBesideOurFileIsKeptAsideNotReplayed, "forks a child") {
    // A store killed with its writes still in the log: the child ends
    // without closing it.
    auto leaveLog = [](const fs::path& where, const Contents& entries) {
        return inChildProcess(
            [&] {
                std::ostringstream childErr;
                auto* store = new SqliteStore(where, childErr);
                for (const auto& [key, value] : entries) {
                    if (auto* text = std::get_if<std::string>(&value))
                        store->setString(key, *text);
                    else
                        store->setInt(key, std::get<int>(value));
                }
                return fs::exists(where.string() + "-wal") ? "" : "no log was left";
            },
            false);
    };
    const Contents ours{{"1", "1"}, {"Level", 2}};
    const Contents theirs{{"1", "1"}, {"2", "1"}, {"3", "1"}, {"Level", 9}};
    ASSERT_EQ(leaveLog(file("other.sqlite"), theirs), "");
    ASSERT_EQ(leaveLog(file(), ours), "");
    {
        SqliteStore store(file(), err);  // its own log: replayed
        EXPECT_TRUE(store.notices().empty()) << err.str();
        EXPECT_EQ(store.contents(), ours);
    }
    // Now the other store's log beside our (cleanly closed) file.
    fs::copy_file(file("other.sqlite").string() + "-wal", file().string() + "-wal");
    const std::string theirLog = readFile(file().string() + "-wal");
    SqliteStore store(file(), err);
    EXPECT_FALSE(store.inMemory());
    EXPECT_EQ(store.contents(), ours);
    ASSERT_EQ(store.notices().size(), 1u) << err.str();
    EXPECT_NE(store.notices()[0].find("another store's write-ahead log"), std::string::npos) << store.notices()[0];
    auto kept = filesStartingWith("progress.sqlite-wal.foreign-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), theirLog);
    store.setInt("Level", 3);
    EXPECT_EQ(store.getInt("Level"), 3);
}

// --- wiring into headless runs ----------------------------------------------

const fs::path kData = fs::path(TUMBLE_TEST_DIR) / "data";

struct RunResult {
    int code;
    std::string out, err;
};

RunResult runWithStore(const fs::path& dir, const std::string& store) {
    fs::path input = dir / "input.txt";
    writeFile(input, "0 dump\n0 quit\n");
    AppOptions options;
    options.headless = true;
    options.game = "storetest";
    options.store = store;
    options.input = input.string();
    std::ostringstream out, err;
    int code = runHeadless(options, kData, out, err);
    return {code, out.str(), err.str()};
}

TEST_F(Store, HeadlessRunsUseTheStoreFileOnlyWhenGivenOne) {
    makeStore(file(), 1);
    RunResult run = runWithStore(dir, file().string());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("\"store\":{\"1\":\"1\",\"Level\":7}"), std::string::npos) << run.out;

    // Without --store: in memory, and the player's file is not touched.
    const char* saved = std::getenv("XDG_DATA_HOME");
    std::string savedValue = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", (dir / "data-home").c_str(), 1);
    run = runWithStore(dir, "");
    if (saved)
        ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("\"store\":{}"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(dir / "data-home"));
}

TEST_F(Store, ABrokenStoreFileIsReportedOnStandardErrorAndInTheGameLog) {
    writeFile(file(), "not a store");
    RunResult run = runWithStore(dir, file().string());
    ASSERT_EQ(run.code, 0) << run.err;
    auto asides = filesStartingWith("progress.sqlite.broken-");
    ASSERT_EQ(asides.size(), 1u);
    std::string notice = "the progress store '" + file().string() +
                         "' could not be read (file is not a database); it was kept as '" + asides[0].string() +
                         "' and play starts from fresh progress";
    EXPECT_EQ(run.err, "tumble: " + notice + "\n");
    EXPECT_NE(run.out.find("0 log " + notice + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(readFile(asides[0]), "not a store");
}

}  // namespace
