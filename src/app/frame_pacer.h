#pragma once
// Game frames at a steady rate whatever the display's: anything the game
// counts in frames (a roll is ten of them) then takes the same time on a 60,
// 120 or 144 Hz screen. The desktop window's loop and the browser's
// animation-frame callback ask, at each pass, how many game frames are due
// by the clock; on a fast display some passes run none (the window's loop
// waits for the next one, the page just draws nothing new), on a slow one a
// pass runs two or more. After a long stall it starts afresh instead of
// racing through the missed frames.

#include <algorithm>
#include <cmath>

namespace tumble {

class FramePacer {
public:
    static constexpr double kRate = 60;
    static constexpr int kMaxCatchUp = 4;  // more than this behind: start afresh
    // A frame is due once most of its time has passed: a pass that wakes a
    // little early for a tick (display jitter, a timer's rounding) still runs
    // it, instead of running none now and two at the next pass.
    static constexpr double kEarly = 0.25;  // of a frame

    // Game frames due at `now` (seconds on a steady clock); counts them as run.
    int due(double now) {
        if (!started_) {
            started_ = true;
            origin_ = now;
            run_ = 0;
        }
        // The slack keeps a wake-up right at a due time from reading as just before it.
        long long byClock = static_cast<long long>(std::floor((now - origin_) * kRate + kEarly + 1e-6)) + 1;
        long long behind = byClock - run_;
        if (behind > kMaxCatchUp) {
            origin_ = now;
            run_ = 0;
            behind = 1;
        }
        int n = static_cast<int>(std::max(0LL, behind));
        run_ += n;
        return n;
    }
    // Seconds from `now` until the next game frame is due.
    double untilNext(double now) const {
        if (!started_) return 0;
        return std::max(0.0, origin_ + (static_cast<double>(run_) - kEarly) / kRate - now);
    }

private:
    bool started_ = false;
    double origin_ = 0;
    long long run_ = 0;  // frames run since origin_
};

}  // namespace tumble
