#pragma once
// Replays through the real game: a scripted headless run of scenes/block.json
// (runHeadless, in process), with the solver's moves as arrow-key presses,
// and the trace and state dumps read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "block/board_file.h"
#include "platform/sqlite_store.h"
#include "solver.h"
#include "support/temp_path.h"

namespace replay {

using nlohmann::json;
using namespace tumble;

inline const std::filesystem::path kRoot = std::filesystem::path(TUMBLE_TEST_DIR).parent_path().parent_path();

inline std::filesystem::path boardFile(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", level);
    return kRoot / "levels" / "block" / name;
}

inline board::Board loadBoard(int level) {
    board::Board b;
    std::string error;
    EXPECT_TRUE(board::readBoardFile(boardFile(level), boardFile(level).filename().string(), b, error)) << error;
    return b;
}

// Frames to wait after a move for its roll and whatever the tiles then do.
inline int settleFrames(const std::vector<solver::Effect>& effects) {
    int frames = 14;  // ten rotation steps, then the roll's completion
    for (solver::Effect e : effects) {
        switch (e) {
            case solver::Effect::DropThrough: frames += 185; break;  // controls back after 3.0 s
            case solver::Effect::Reveal: break;
            default: frames += 65; break;  // slide, shrink, grow: 1.0 s
        }
    }
    return frames;
}

class Script {
public:
    long long frame = 10;  // the scene has started by then

    void at(long long f, const std::string& event) { lines_.push_back(std::to_string(f) + " " + event); }
    void now(const std::string& event) { at(frame, event); }
    void click(const std::string& path, int after = 3) {
        now("click " + path);
        frame += after;
    }
    void wait(int frames) { frame += frames; }
    // Key down for two frames (so at least one fixed step sees it), then the wait.
    void press(solver::Move m, int frames = 10) {
        at(frame, std::string("key-down ") + solver::keyName(m));
        at(frame + 2, std::string("key-up ") + solver::keyName(m));
        frame += frames;
    }
    void play(const std::vector<solver::Move>& moves, const std::vector<std::vector<solver::Effect>>& effects) {
        for (std::size_t i = 0; i < moves.size(); ++i) press(moves[i], settleFrames(effects[i]));
    }
    // Moves from the start of `b`, each waited for as the solver says its
    // effects take; a fall or a break at the end is the caller's to wait for.
    void play(const board::Board& b, const std::vector<solver::Move>& moves) {
        solver::State at = solver::startState(b);
        for (solver::Move m : moves) {
            solver::StepResult r = solver::step(b, at, m);
            press(m, settleFrames(r.effects));
            at = r.next;
        }
    }
    void dump() {
        now("dump");
        frame += 2;
    }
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
    std::vector<json> dumps;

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

// A store file holding only the unlock flags given (none: a fresh store).
class StoreFile {
public:
    explicit StoreFile(const std::vector<std::string>& unlocked = {}) {
        path_ = testsupport::uniqueTempPath("tumble-boards", ".sqlite");
        remove();
        if (!unlocked.empty()) {
            std::ostringstream notices;
            SqliteStore store(path_, notices);
            for (const std::string& key : unlocked) store.setString(key, "1");
            store.save();
        }
    }
    ~StoreFile() { remove(); }
    const std::filesystem::path& path() const { return path_; }

private:
    void remove() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(path_.string() + suffix);
    }
    std::filesystem::path path_;
};

inline Played run(const Script& script, const StoreFile& store, const std::filesystem::path& data = kRoot) {
    auto input = testsupport::uniqueTempPath("tumble-boards-input", ".txt");
    std::ofstream(input) << script.text();
    AppOptions options;
    options.headless = true;
    options.game = "block";
    options.input = input.string();
    options.store = store.path().string();
    options.frames = script.frame + 5;
    std::ostringstream out, err;
    Played r;
    r.code = runHeadless(options, data, out, err);
    std::filesystem::remove(input);
    r.out = out.str();
    r.err = err.str();
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        auto a = line.find(' ');
        if (a != std::string::npos && line.compare(a + 1, 5, "dump ") == 0) r.dumps.push_back(json::parse(line.substr(a + 6)));
    }
    return r;
}

inline const json& object(const json& dump, const std::string& path) {
    static const json none;
    auto& objects = dump.at("objects");
    auto it = objects.find(path);
    EXPECT_NE(it, objects.end()) << "no object " << path;
    return it == objects.end() ? none : *it;
}

inline json component(const json& o, const std::string& type) {
    for (const json& c : o.at("components"))
        if (c.at("type") == type) return c;
    ADD_FAILURE() << "no component " << type;
    return json::object();
}

inline std::string text(const json& dump, const std::string& path) {
    return component(object(dump, path), "Text").at("text").get<std::string>();
}

inline bool shown(const json& dump, const std::string& path) {
    return object(dump, path).at("activeInHierarchy").get<bool>();
}

inline std::string stored(const json& dump, const std::string& key) {
    auto& s = dump.at("store");
    auto it = s.find(key);
    return it == s.end() || !it->is_string() ? "" : it->get<std::string>();
}

// Up the menu and into level `n`.
inline void enterLevel(Script& s, int n) {
    s.click("Canvas/Menu/Play");
    s.click("Canvas/LevelSelection/" + std::to_string(n));
}

inline void expectNear(const json& v, float x, float y, float z, const std::string& what, float tolerance = 1e-3f) {
    ASSERT_TRUE(v.is_array() && v.size() == 3) << what;
    EXPECT_NEAR(v[0].get<float>(), x, tolerance) << what;
    EXPECT_NEAR(v[1].get<float>(), y, tolerance) << what;
    EXPECT_NEAR(v[2].get<float>(), z, tolerance) << what;
}

// The block stands on the level's start marker in its start pose, ready.
inline void expectOnStart(const json& dump, int level, const std::string& when) {
    const json& start = object(dump, std::to_string(level) + "/Start");
    const json& block = object(dump, "Block");
    auto p = start.at("position");
    expectNear(block.at("position"), p[0].get<float>(), p[1].get<float>() + 1, p[2].get<float>(), when + ": position");
    expectNear(block.at("euler"), 0, 0, 90, when + ": rotation", 0.01f);
    expectNear(block.at("scale"), 2, 1, 1, when + ": scale");
    EXPECT_TRUE(component(block, "Player").at("readyTurn").get<bool>()) << when;
}

}  // namespace replay
