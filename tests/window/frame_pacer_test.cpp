// The window's game frames come at 60 a second by the clock, whatever the
// rate at which the display lets the loop run.

#include <gtest/gtest.h>

#include "app/frame_pacer.h"

using tumble::FramePacer;

namespace {

TEST(FramePacer, SixtyGameFramesASecondAtAnyDisplayRate) {
    struct Case {
        double displayHz;
        int maxPerPass;  // game frames a single drawn frame may run
    };
    for (const Case& c : {Case{60, 2}, Case{120, 1}, Case{144, 1}, Case{240, 1}, Case{30, 3}}) {
        SCOPED_TRACE(c.displayHz);
        FramePacer pacer;
        int total = 0, most = 0;
        // The loop wakes at each refresh, a little late, for ten seconds.
        for (int pass = 0; pass < int(c.displayHz * 10); ++pass) {
            double now = pass / c.displayHz + 0.0004 * (pass % 3);
            int n = pacer.due(now);
            total += n;
            most = std::max(most, n);
        }
        EXPECT_NEAR(total, 600, 1);
        EXPECT_LE(most, c.maxPerPass);
    }
}

TEST(FramePacer, WaitsForTheNextTickAndStartsAfreshAfterAStall) {
    FramePacer pacer;
    EXPECT_EQ(pacer.due(5.0), 1);  // the first frame at once
    EXPECT_EQ(pacer.due(5.005), 0);
    EXPECT_NEAR(pacer.untilNext(5.005), 1 / 60.0 - 0.005, 1e-9);
    EXPECT_EQ(pacer.due(5.0 + 1 / 60.0), 1);
    EXPECT_EQ(pacer.due(5.0 + 3.5 / 60.0), 2);  // a late pass catches up
    // Two seconds without a pass: one frame, not 120.
    EXPECT_EQ(pacer.due(7.1), 1);
    EXPECT_EQ(pacer.due(7.1 + 1 / 60.0), 1);
}

}  // namespace
