// Special tiles act on a block standing square on them: on every board, the
// effect of a move never starts before the roll that brings the block onto
// the tile has turned its last step (else a slide drags a tilted block
// across its neighbours). Played frame by frame through the real scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/session.h"
#include "puzzles/board_check.h"
#include "replay.h"
#include "rolling/player.h"
#include "support/recording_trace.h"
#include "support/scene_world.h"

using namespace replay;

namespace {

bool movesTheBlock(const std::vector<solver::Effect>& effects) {
    return std::any_of(effects.begin(), effects.end(), [](solver::Effect e) { return e != solver::Effect::Reveal; });
}

TEST(EffectTiming, SpecialTilesActOnlyOnceTheRollOntoThemHasEnded) {
    int checked = 0;
    for (const auto& file : check::boardFiles(kRoot / "levels" / "block")) {
        const int n = std::stoi(file.stem().string());
        solver::Solution sol = solver::solve(loadBoard(n));
        if (std::none_of(sol.effects.begin(), sol.effects.end(), movesTheBlock)) continue;
        SCOPED_TRACE("board " + std::to_string(n));

        testsupport::RecordingTrace trace;
        Session session;
        AppOptions options;
        options.headless = true;
        options.game = "block";
        std::ostringstream err;
        ASSERT_EQ(openSession(options, kRoot, &trace, err, session), kExitOk) << err.str();
        Scene& scene = *session.scene;
        scene.services().store->setString(std::to_string(n), "1");
        FrameInput input;
        auto frame = [&] { testsupport::stepFrame(scene, input); };
        for (int f = 0; f < 3; ++f) frame();  // everything has started
        for (const std::string& button : {std::string("Canvas/Menu/Play"), "Canvas/LevelSelection/" + std::to_string(n)}) {
            GameObject* b = scene.find(button);
            ASSERT_NE(b, nullptr) << button;
            ASSERT_TRUE(scene.press(*b));
            frame();
        }
        Player* player = scene.find("Block")->getComponent<Player>();

        for (std::size_t m = 0; m < sol.moves.size(); ++m) {
            const Key key = *keyFromName(solver::keyName(sol.moves[m]));
            const std::size_t traced = trace.lines.size();
            std::int64_t effectAt = -1, rollEndedAt = -1;
            input.pressKey(key);
            for (int f = 0; f < settleFrames(sol.effects[m]); ++f) {
                if (f == 2) input.releaseKey(key);
                bool wasOn = player->enabled();
                frame();
                if (wasOn && !player->enabled() && effectAt < 0) effectAt = scene.frameIndex() - 1;
            }
            for (std::size_t i = traced; i < trace.lines.size() && rollEndedAt < 0; ++i)
                if (trace.lines[i].kind == "sound" && trace.lines[i].text == "swipe") rollEndedAt = trace.lines[i].frame;
            if (!movesTheBlock(sol.effects[m])) continue;
            SCOPED_TRACE("move " + std::to_string(m + 1));
            ASSERT_GE(effectAt, 0) << "no tile took the controls";
            ASSERT_GE(rollEndedAt, 0);
            // The roll turns its last step in the frame before its end: an
            // effect started there met a tilted block.
            EXPECT_GE(effectAt, rollEndedAt);
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
