#pragma once
// Paint boards played through the real game: scripted headless runs of the
// paint game's scenes (runHeadless, in process), with the trace and the state
// dumps read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "boards/paint_board.h"
#include "puzzles/paint_solver.h"
#include "support/headless_replay.h"

namespace paintreplay {

using nlohmann::json;
using namespace tumble;

inline const std::filesystem::path kRoot = testsupport::kRepoRoot;

inline std::filesystem::path boardFile(int level) { return testsupport::shippedBoard("paint", level); }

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

class Script : public testsupport::ScriptLines {
public:
    Script() : ScriptLines(3) {}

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
};

using testsupport::component;
using testsupport::object;
using testsupport::Played;
using testsupport::shown;
using testsupport::text;

// A store file for the run, with the paint counter set when `counter` > 0.
class StoreFile : public testsupport::StoreFile {
public:
    explicit StoreFile(int counter = 0)
        : testsupport::StoreFile(counter <= 0 ? std::function<void(SqliteStore&)>()
                                              : [counter](SqliteStore& store) { store.setInt("Level", counter); }) {}
};

inline Played run(const Script& script, const StoreFile& store, const std::string& scene = "") {
    return testsupport::runScript(script, store, "paint", kRoot, scene);
}

inline int counter(const json& dump) {
    auto& s = dump.at("store");
    auto it = s.find("Level");
    return it == s.end() || !it->is_number_integer() ? 0 : it->get<int>();
}

}  // namespace paintreplay
