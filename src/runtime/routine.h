#pragma once
// Routines: C++20 coroutines owned by a component.
//
//   Routine Player::Up() {        // creating a routine runs nothing yet
//       readyTurn = false;        // the first step runs inside startRoutine()
//       co_await nextFrame();     // resumes in the next frame's routine phase
//       co_await seconds(0.5f);   // resumes in the first frame at least 0.5 s later
//   }
//
// Rules kept by the scene: the first step runs at once inside startRoutine; a
// routine never resumes in the frame in which it suspended; it keeps running
// while its component is disabled; it ends for good when its object (or an
// ancestor) is deactivated or destroyed, also when the routine itself does the
// deactivating (the frame is freed once the step on the stack returns).

#include <coroutine>
#include <utility>

namespace tumble {

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds } kind = Kind::None;
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // An empty routine (like one returned by a method that starts nothing).
    bool empty() const { return !handle_; }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct RoutineAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

// Resume in the next frame's routine phase.
inline RoutineAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame, 0}}; }
// Resume in the first frame whose time is at least `s` seconds after now (never this frame).
inline RoutineAwaiter seconds(double s) { return {{RoutineWait::Kind::Seconds, s}}; }

}  // namespace tumble
