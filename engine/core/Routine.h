// Deferred routines: C++20 coroutines that wait game seconds or one frame.
// A component starts one with startRoutine(SomeRoutine()); inside it,
// `co_await WaitSeconds{2.0};` or `co_await NextFrame{};`.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace engine {

// Identifies one started routine, for stopping it.
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, Until };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

// Waits this many seconds of game time; stops while the time scale is 0.
// Always lasts at least until the next frame.
struct WaitSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::GameSeconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Waits this many seconds of real (unscaled) time; runs on while the game is paused.
struct WaitRealSeconds {
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = WaitKind::RealSeconds;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame's routine step.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitKind::NextFrame; }
    void await_resume() const noexcept {}
};

// Checks the condition once a frame, from the next frame on, and resumes when it holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().wait = WaitKind::Until;
        h.promise().until = condition;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
