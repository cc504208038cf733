#pragma once
// Scripted headless runs of the real game (runHeadless, in process) for the
// replay tests of each game: the script's lines, a store file of the run's
// own, and the trace and state dumps read back.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/sqlite_store.h"
#include "support/repo_root.h"
#include "support/scripted_run.h"
#include "support/temp_path.h"

namespace testsupport {

// The shipped board file of a game's level: levels/<game>/NN.txt.
inline std::filesystem::path shippedBoard(const std::string& game, int level) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", level);
    return kRepoRoot / "levels" / game / name;
}

// Input lines at frames; the text ends with a quit at the current frame.
class ScriptLines {
public:
    explicit ScriptLines(long long start) : frame(start) {}
    long long frame;

    void at(long long f, const std::string& event) { lines_.push_back(std::to_string(f) + " " + event); }
    void now(const std::string& event) { at(frame, event); }
    void wait(int frames) { frame += frames; }
    std::string text() const {
        std::string s;
        for (const std::string& l : lines_) s += l + "\n";
        return s + std::to_string(frame) + " quit\n";
    }

private:
    std::vector<std::string> lines_;
};

struct Played {
    int code = -1;
    std::string out, err;
    std::vector<nlohmann::json> dumps;

    int count(const std::string& kind, const std::string& text) const {
        int n = 0;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);) {
            auto a = line.find(' ');
            if (a != std::string::npos && line.compare(a + 1, std::string::npos, kind + " " + text) == 0) ++n;
        }
        return n;
    }
};

// A store file for one run, gone (with its side files) before and after;
// `fill`, when given, writes into it first.
class StoreFile {
public:
    explicit StoreFile(const std::function<void(tumble::SqliteStore&)>& fill = {})
        : path_(uniqueTempPath("tumble-replay-store", ".sqlite")) {
        remove();
        if (fill) {
            std::ostringstream notices;
            tumble::SqliteStore store(path_, notices);
            fill(store);
            store.save();
        }
    }
    ~StoreFile() { remove(); }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    void remove() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path_.string() + suffix);
    }
    std::filesystem::path path_;
};

// Runs the program headless with `options` (frames, store and all as the
// caller sets them) on the data folder with the script text as input; the
// trace and the state dumps read back.
inline Played runOptions(const tumble::AppOptions& options, const std::string& script,
                         const std::filesystem::path& data) {
    std::ostringstream out, err;
    Played r;
    r.code = runScripted(options, script, data, out, err);
    r.out = out.str();
    r.err = err.str();
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        auto a = line.find(' ');
        if (a != std::string::npos && line.compare(a + 1, 5, "dump ") == 0)
            r.dumps.push_back(nlohmann::json::parse(line.substr(a + 6)));
    }
    return r;
}

// Runs `game` (and `scene`, if given) on the data folder with the script as
// input and the store file as progress, to five frames past the script's end.
inline Played runScript(const ScriptLines& script, const StoreFile& store, const std::string& game,
                        const std::filesystem::path& data, const std::string& scene = "") {
    tumble::AppOptions options;
    options.game = game;
    options.scene = scene;
    options.store = store.path().string();
    options.frames = script.frame + 5;
    return runOptions(options, script.text(), data);
}

// Readers of a state dump; a missing object or component fails the test.
inline const nlohmann::json& object(const nlohmann::json& dump, const std::string& path) {
    static const nlohmann::json none;
    auto& objects = dump.at("objects");
    auto it = objects.find(path);
    EXPECT_NE(it, objects.end()) << "no object " << path;
    return it == objects.end() ? none : *it;
}

inline nlohmann::json component(const nlohmann::json& o, const std::string& type) {
    for (const nlohmann::json& c : o.at("components"))
        if (c.at("type") == type) return c;
    ADD_FAILURE() << "no component " << type;
    return nlohmann::json::object();
}

inline std::string text(const nlohmann::json& dump, const std::string& path) {
    return component(object(dump, path), "Text").at("text").get<std::string>();
}

inline bool shown(const nlohmann::json& dump, const std::string& path) {
    return object(dump, path).at("activeInHierarchy").get<bool>();
}

}  // namespace testsupport
