#pragma once
// BackgroundWork on one worker thread of its own.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "runtime/background.h"

namespace tumble {

class ThreadWork final : public BackgroundWork {
public:
    ThreadWork();
    // Runs what was posted to its end, then joins the thread: a job that
    // may run long must watch a stop flag of its own.
    ~ThreadWork() override;
    void post(std::function<void()> job) override;

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
};

}  // namespace tumble
