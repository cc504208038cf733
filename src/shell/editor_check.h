#pragma once
// The live verdict of the board maker: each edit starts a check of the
// board as it now stands, and a newer edit cancels the one before, whose
// answer is then never shown. With a worker (BackgroundWork) the solver
// runs there without a limit, watching its cancel flag between runs of a
// few thousand states; without one (the browser, scripted runs) poll()
// runs it a slice each frame. Either way the frame never waits for it.

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "puzzles/board_verdict.h"

namespace tumble {

class BackgroundWork;

class LiveVerdict {
public:
    // States the solver takes a frame without a worker: a few milliseconds
    // on a phone, and the largest shipped boards answer within a few frames.
    static constexpr std::size_t kSlice = 4000;

    explicit LiveVerdict(BackgroundWork* work = nullptr);
    ~LiveVerdict();  // cancels the check under way
    LiveVerdict(const LiveVerdict&) = delete;
    LiveVerdict& operator=(const LiveVerdict&) = delete;

    // The board changed: "Checking..." until its answer comes.
    void check(const std::string& game, const std::string& text);
    // Each frame: runs a slice, or takes the worker's answer if it is in.
    void poll();
    const verdict::Answer& answer() const { return answer_; }
    // The text of the board the answer is about.
    const std::string& text() const { return text_; }
    bool checking() const { return answer_.kind == verdict::Kind::Checking; }

private:
    struct Job {
        std::string game, text;
        std::atomic<bool> cancelled{false};
        std::mutex mutex;
        std::optional<verdict::Answer> done;
    };

    BackgroundWork* work_;
    std::unique_ptr<verdict::BoardVerdict> sliced_;
    std::shared_ptr<Job> job_;
    verdict::Answer answer_;
    std::string text_;
};

}  // namespace tumble
