#pragma once
// Timed routines: C++20 coroutines started by a component.
//
//   Routine showAd() {
//       co_await waitSeconds(0.2);          // game time: stands still at time scale 0
//       ...
//   }
//   startRoutine(showAd());
//
// A routine runs at once up to its first wait. It belongs to the starting component's object
// and ends (its frame is destroyed) when that object is deactivated or destroyed, not when only
// the component is disabled. Waits: waitSeconds (game time), waitRealSeconds (real time),
// nextFrame(). A wait of d resumes in the first frame in which at least d has passed since the
// wait began; a zero wait resumes in the next frame. Due routines resume in the order they began
// waiting (step 5 of the frame, see world.h).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

namespace triform {

class RoutineScheduler;

enum class WaitKind : std::uint8_t { GameSeconds, RealSeconds, NextFrame };

/// The return type of a routine function. Move-only; hand it to Component::startRoutine.
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;

        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // A routine must not throw; one that does is ended and reported by the scheduler.
        void unhandled_exception() noexcept { failed = true; }
        bool failed = false;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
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

    /// Hands the coroutine over (to the scheduler).
    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

/// What `co_await` takes. Use the helpers below.
struct WaitFor {
    WaitKind kind;
    double seconds;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time (scaled; stands still at time scale 0).
inline WaitFor waitSeconds(double seconds) { return {WaitKind::GameSeconds, seconds}; }
/// Waits `seconds` of real time (goes on at time scale 0).
inline WaitFor waitRealSeconds(double seconds) { return {WaitKind::RealSeconds, seconds}; }
/// Waits until the next frame (goes on at time scale 0).
inline WaitFor nextFrame() { return {WaitKind::NextFrame, 0.0}; }

/// Identifies a started routine; stays safe to use after the routine ended.
struct RoutineId {
    std::uint32_t slot = 0, generation = 0;
    bool operator==(const RoutineId&) const = default;
};

}  // namespace triform
