// Timed step lists written as C++20 coroutines:
//
//   kb::Routine Door::OpenThenClose() {
//       Open();
//       co_await kb::WaitForSeconds(2);   // scaled game time: stops while paused
//       Close();
//   }
//   StartCoroutine("OpenThenClose", OpenThenClose());
//
// A routine runs synchronously up to its first wait when started. The engine
// resumes waiting routines once per frame, after Update. A routine awaiting
// another routine resumes when that one finishes. Stopping a routine destroys
// its frame (locals are destructed), so what follows the wait never runs.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace kb {

struct RoutineWait {
    enum class Kind { None, NextFrame, Scaled, Unscaled, Until, Child };
    Kind kind = Kind::None;
    double until = 0;                 // clock value at which a timed wait ends
    std::function<bool()> condition;  // for Until
    std::coroutine_handle<> child;    // for Child
};

class Routine {
  public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;  // what the body threw; the runner logs it and ends the routine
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
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine runs it to completion as part of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    // The child's frame stays owned by this temporary, which lives in the parent's
    // frame until the await ends, so stopping the parent also frees the child.
    template <class P>
    void await_suspend(std::coroutine_handle<P> parent) {
        parent.promise().wait = {RoutineWait::Kind::Child, 0, {}, h_};
    }
    void await_resume() const noexcept {}
    Handle handle() const { return h_; }

  private:
    Handle h_;
};

// Handle to a started routine, for StopCoroutine.
struct RoutineHandle {
    int id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
double ScaledClock();
double UnscaledClock();
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().wait = {RoutineWait::Kind::Scaled, detail::ScaledClock() + seconds, {}, {}};
    }
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().wait = {RoutineWait::Kind::Unscaled, detail::UnscaledClock() + seconds, {}, {}};
    }
    void await_resume() const noexcept {}
};

// Waits until the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        h.promise().wait = {RoutineWait::Kind::NextFrame, 0, {}, {}};
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        h.promise().wait = {RoutineWait::Kind::Until, 0, std::move(condition), {}};
    }
    void await_resume() const noexcept {}
};

}  // namespace kb
