#pragma once
// Paint boards played through the real game: scripted headless runs of the
// paint game's scenes (runHeadless, in process), with the trace and the state
// dumps read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "paint/paint_board.h"
#include "paint_solver.h"
#include "platform/sqlite_store.h"
#include "support/temp_path.h"

namespace paintreplay {

using nlohmann::json;
using namespace tumble;

inline const std::filesystem::path kRoot = std::filesystem::path(TUMBLE_TEST_DIR).parent_path().parent_path();

inline std::filesystem::path boardFile(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.txt", level);
    return kRoot / "levels" / "paint" / name;
}

inline int boardCount() {
    int n = 0;
    while (std::filesystem::exists(boardFile(n + 1))) ++n;
    return n;
}

inline paintsolver::Solution solution(int level) {
    paint::Board b;
    std::string error;
    EXPECT_TRUE(paint::readBoardFile(boardFile(level), boardFile(level).filename().string(), b, error)) << error;
    return paintsolver::solve(b);
}

// Frames between two swipes: a step takes 0.2 s (12 frames) and starts in the
// frame after the one that asked for it.
constexpr int kStepFrames = 16;
// From the last step to the win screen: the step, then 2.5 s.
constexpr int kWinFrames = kStepFrames + 160;

class Script {
public:
    long long frame = 3;

    void at(long long f, const std::string& event) { lines_.push_back(std::to_string(f) + " " + event); }
    void now(const std::string& event) { at(frame, event); }
    void wait(int frames) { frame += frames; }
    void click(const std::string& path) {
        now("click " + path);
        frame += 3;
    }
    void dump() {
        now("dump");
        frame += 1;
    }
    void key(paintsolver::Move m) {
        const std::string k(1, paintsolver::moveLetter(m));
        at(frame, "key-down " + k);
        at(frame + 2, "key-up " + k);
        frame += kStepFrames;
    }
    // A finger drawn 200 pixels the swipe's way, starting in the screen's middle.
    void swipe(paintsolver::Move m) {
        float dx = 0, dy = 0;
        switch (m) {
            case paintsolver::Move::W: dy = 200; break;
            case paintsolver::Move::A: dx = -200; break;
            case paintsolver::Move::S: dy = -200; break;
            case paintsolver::Move::D: dx = 200; break;
        }
        at(frame, "touch-begin 1 540 900");
        at(frame + 1, "touch-move 1 " + std::to_string(540 + dx / 2) + " " + std::to_string(900 + dy / 2));
        at(frame + 2, "touch-move 1 " + std::to_string(540 + dx) + " " + std::to_string(900 + dy));
        at(frame + 3, "touch-end 1");
        frame += kStepFrames;
    }
    void keys(const std::vector<paintsolver::Move>& moves) {
        for (auto m : moves) key(m);
    }
    void swipes(const std::vector<paintsolver::Move>& moves) {
        for (auto m : moves) swipe(m);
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

// A store file for the run, with the paint counter set when `counter` > 0.
class StoreFile {
public:
    explicit StoreFile(int counter = 0) {
        path_ = testsupport::uniqueTempPath("tumble-paint", ".sqlite");
        remove();
        if (counter > 0) {
            std::ostringstream notices;
            SqliteStore store(path_, notices);
            store.setInt("Level", counter);
            store.save();
        }
    }
    ~StoreFile() { remove(); }
    const std::filesystem::path& path() const { return path_; }

private:
    void remove() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(path_.string() + suffix);
    }
    std::filesystem::path path_;
};

inline Played run(const Script& script, const StoreFile& store, const std::string& scene = "") {
    auto input = testsupport::uniqueTempPath("tumble-paint-input", ".txt");
    std::ofstream(input) << script.text();
    AppOptions options;
    options.headless = true;
    options.game = "paint";
    options.scene = scene;
    options.input = input.string();
    options.store = store.path().string();
    options.frames = script.frame + 5;
    std::ostringstream out, err;
    Played r;
    r.code = runHeadless(options, kRoot, out, err);
    std::filesystem::remove(input);
    r.out = out.str();
    r.err = err.str();
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        auto a = line.find(' ');
        if (a != std::string::npos && line.compare(a + 1, 5, "dump ") == 0)
            r.dumps.push_back(json::parse(line.substr(a + 6)));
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

inline int counter(const json& dump) {
    auto& s = dump.at("store");
    auto it = s.find("Level");
    return it == s.end() || !it->is_number_integer() ? 0 : it->get<int>();
}

}  // namespace paintreplay
