// Game frames come at 60 a second by the clock, whatever the rate at which
// the display lets the desktop window's loop or the page's animation-frame
// callback run: the same pacer serves both.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "app/frame_pacer.h"

using tumble::FramePacer;

namespace {

TEST(FramePacer, SixtyGameFramesASecondAtAnyDisplayRate) {
    struct Case {
        double displayHz;
        double jitter;   // seconds a pass may come early or late
        int fewestPerPass, mostPerPass;
    };
    const Case cases[] = {
        {60, 0.0, 1, 1},
        {60, 0.002, 1, 1},  // a pass a little off its tick neither skips nor doubles a frame
        {120, 0.001, 0, 1},
        {144, 0.001, 0, 1},
        {240, 0.0005, 0, 1},
        {50, 0.002, 1, 2},
        {30, 0.002, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayHz);
        SCOPED_TRACE(c.jitter);
        FramePacer pacer;
        const std::array<double, 5> offsets{0, 1, -1, 0.5, -0.75};  // of the jitter
        int total = 0, fewest = 1000, most = 0;
        // A pass at each refresh, some early, some late, for ten seconds.
        for (int pass = 0; pass < int(c.displayHz * 10); ++pass) {
            double now = 3.0 + pass / c.displayHz + c.jitter * offsets[std::size_t(pass) % offsets.size()];
            int n = pacer.due(now);
            total += n;
            if (pass > 0) fewest = std::min(fewest, n);
            most = std::max(most, n);
        }
        EXPECT_NEAR(total, 600, 1);
        EXPECT_EQ(fewest, c.fewestPerPass);
        EXPECT_EQ(most, c.mostPerPass);
    }
}

TEST(FramePacer, WaitsForTheNextTickAndStartsAfreshAfterAStall) {
    FramePacer pacer;
    EXPECT_EQ(pacer.untilNext(5.0), 0);
    EXPECT_EQ(pacer.due(5.0), 1);  // the first frame at once
    EXPECT_EQ(pacer.due(5.005), 0);
    // The next is due once three quarters of its time have passed.
    EXPECT_NEAR(pacer.untilNext(5.005), 0.75 / 60.0 - 0.005, 1e-9);
    EXPECT_EQ(pacer.due(5.0 + 0.7 / 60.0), 0);
    EXPECT_EQ(pacer.due(5.0 + 0.75 / 60.0), 1);
    EXPECT_EQ(pacer.due(5.0 + 1 / 60.0), 0);
    EXPECT_EQ(pacer.due(5.0 + 3.5 / 60.0), 2);  // a late pass catches up
    EXPECT_EQ(pacer.due(5.0 + 7 / 60.0), 4);    // ... up to four frames behind
    // Two seconds without a pass: one frame, not 120, and the ticks count from there.
    EXPECT_EQ(pacer.due(7.1), 1);
    EXPECT_EQ(pacer.due(7.1 + 0.5 / 60.0), 0);
    EXPECT_EQ(pacer.due(7.1 + 1 / 60.0), 1);
}

}  // namespace
