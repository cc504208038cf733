#pragma once
// Replays through the real game: a scripted headless run of scenes/block.json
// (runHeadless, in process), with the solver's moves as arrow-key presses,
// and the trace and state dumps read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "boards/board_file.h"
#include "rolling/board_expander.h"
#include "puzzles/solver.h"
#include "support/headless_replay.h"

namespace replay {

using nlohmann::json;
using namespace tumble;

inline const std::filesystem::path kRoot = testsupport::kRepoRoot;

inline std::filesystem::path boardFile(int level) { return testsupport::shippedBoard("block", level); }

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

class Script : public testsupport::ScriptLines {
public:
    Script() : ScriptLines(10) {}  // the scene has started by then

    void click(const std::string& path, int after = 3) {
        now("click " + path);
        frame += after;
    }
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
};

using testsupport::component;
using testsupport::object;
using testsupport::Played;
using testsupport::shown;
using testsupport::text;

// A store file holding only the unlock flags given (none: a fresh store).
class StoreFile : public testsupport::StoreFile {
public:
    explicit StoreFile(const std::vector<std::string>& unlocked = {})
        : testsupport::StoreFile(unlocked.empty() ? std::function<void(SqliteStore&)>() : [&](SqliteStore& store) {
              for (const std::string& key : unlocked) store.setString(key, "1");
          }) {}
};

inline Played run(const Script& script, const testsupport::StoreFile& store, const std::filesystem::path& data = kRoot) {
    return testsupport::runScript(script, store, "block", data);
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

// Where the block's centre stands in a solver state: the middle of the cells
// it covers, at height 1 upright and long, 0.5 lying or as a cube.
inline Vec3 centreOf(const board::Board& b, const solver::State& s) {
    float x = 0, z = 0;
    const auto cells = solver::covered(s);
    for (board::Pos p : cells) x += static_cast<float>(p.x), z += static_cast<float>(p.z);
    x /= static_cast<float>(cells.size()), z /= static_cast<float>(cells.size());
    const bool tall = s.axis == solver::Axis::Y && s.form == solver::Form::Long;
    return {x + static_cast<float>(board::originX(b)), tall ? 1.0f : 0.5f, z + static_cast<float>(board::originZ(b))};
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
