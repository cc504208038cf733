#include "shell/editor_check.h"

#include "runtime/background.h"

namespace tumble {

namespace {

// How often a worker's search looks at its cancel flag.
constexpr std::size_t kWorkerRun = 4096;

}  // namespace

LiveVerdict::LiveVerdict(BackgroundWork* work) : work_(work) {}

LiveVerdict::~LiveVerdict() {
    if (job_) job_->cancelled = true;
}

void LiveVerdict::check(const std::string& game, const std::string& text) {
    text_ = text;
    answer_ = verdict::Answer{};
    if (job_) job_->cancelled = true;
    job_.reset();
    sliced_.reset();
    if (!work_) {
        // Reading and the layout rules are quick; only the solver is sliced.
        sliced_ = std::make_unique<verdict::BoardVerdict>(game, text);
        if (sliced_->finished()) {
            answer_ = sliced_->answer();
            sliced_.reset();
        }
        return;
    }
    auto job = std::make_shared<Job>();
    job->game = game;
    job->text = text;
    job_ = job;
    work_->post([job] {
        if (job->cancelled) return;
        verdict::BoardVerdict v(job->game, job->text);
        while (!v.advance(kWorkerRun))
            if (job->cancelled) return;
        std::lock_guard<std::mutex> lock(job->mutex);
        job->done = v.answer();
    });
}

void LiveVerdict::poll() {
    if (sliced_) {
        if (sliced_->advance(kSlice)) {
            answer_ = sliced_->answer();
            sliced_.reset();
        }
        return;
    }
    if (!job_) return;
    const std::shared_ptr<Job> job = job_;  // outlives the lock when the worker has let go of it
    std::lock_guard<std::mutex> lock(job->mutex);
    if (!job->done) return;
    answer_ = *job->done;
    job_.reset();
}

}  // namespace tumble
