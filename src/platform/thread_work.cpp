/*
 * Runs posted jobs one after another, in posting order, on one thread: post() queues under the
 * mutex and wakes loop(), which sleeps while there is nothing to do.
 */
#include "platform/thread_work.h"

#include <utility>

namespace tumble {

ThreadWork::ThreadWork() : thread_([this] { loop(); }) {}

ThreadWork::~ThreadWork() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void ThreadWork::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void ThreadWork::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // An empty queue after the wait can only mean stopping.
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Called without the lock, so a job may itself post().
        job();
    }
}

}  // namespace tumble
