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

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/base/coroutine.h"
#include "platform/scene/routine_frame_pool.h"

namespace triform {

enum class WaitKind : std::uint8_t { GameSeconds, RealSeconds, NextFrame };

struct WaitFor;
struct WaitNextFrame;

/// The return type of a routine function. Move-only; hand it to Component::startRoutine.
class Routine {
public:
    struct promise_type {
        // What the routine is doing. The routine writes its own wait kind when it suspends at a
        // wait, and kDone (kFailed after an exception) at its end; the scheduler reads this one
        // byte when resume returns. kRunning is set while the scheduler resumes it outside its
        // queue pass. (A routine stopped while it runs is noted by the scheduler.)
        enum State : std::uint8_t {
            kGameSeconds = static_cast<std::uint8_t>(WaitKind::GameSeconds),
            kRealSeconds = static_cast<std::uint8_t>(WaitKind::RealSeconds),
            kNextFrame = static_cast<std::uint8_t>(WaitKind::NextFrame),
            kRunning,
            kDone,
            kFailed,
        };
        static constexpr std::uint32_t kNoIndex = ~std::uint32_t{0};
        static constexpr std::uint32_t kMaxSlots = 1u << 24;

        // Kept to 16 bytes, so that a frame fits a 48-byte block: ten thousand of them resumed
        // each frame should stay in the cache.
        double waitSeconds = 0;               // of the wait it is suspended at
        std::uint32_t queueIndex = kNoIndex;  // its place in the scheduler's next-frame queue
        State state = kRunning;
        std::uint8_t slotBytes[3] = {};  // its scheduler slot, 24 bits

        std::uint32_t slot() const {
            return slotBytes[0] | (std::uint32_t{slotBytes[1]} << 8) |
                   (std::uint32_t{slotBytes[2]} << 16);
        }
        void setSlot(std::uint32_t s) {
            slotBytes[0] = static_cast<std::uint8_t>(s);
            slotBytes[1] = static_cast<std::uint8_t>(s >> 8);
            slotBytes[2] = static_cast<std::uint8_t>(s >> 16);
        }

        Routine get_return_object() {
            return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept {
            if (state != kFailed) state = kDone;
            return {};
        }
        void return_void() noexcept {}
        // A routine must not throw; one that does is ended and reported by the scheduler.
        void unhandled_exception() noexcept { state = kFailed; }
        // Only the waits below can be awaited (anything else would suspend the routine for
        // good). The wait is noted here, so the awaiter itself is empty: copying a just-built
        // WaitFor inside the frame stalls the resume on a store-forwarding miss.
        coro::suspend_always await_transform(WaitFor w) noexcept;
        coro::suspend_always await_transform(WaitNextFrame) noexcept;
        // Frames come from the routine frame pool (see routine_frame_pool.h).
        static void* operator new(std::size_t size) { return RoutineFramePool::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            RoutineFramePool::release(frame, size);
        }
    };
    using Handle = coro::coroutine_handle<promise_type>;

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

/// What `co_await` takes in a routine. Use the helpers below.
struct WaitFor {
    WaitKind kind;
    double seconds;
};
/// The next-frame wait has a type of its own, empty: the argument of a co_await is kept in the
/// routine's frame, and the most common wait should not make every frame bigger.
struct WaitNextFrame {
    operator WaitFor() const { return {WaitKind::NextFrame, 0.0}; }  // NOLINT: same wait
};

inline coro::suspend_always Routine::promise_type::await_transform(WaitFor w) noexcept {
    waitSeconds = w.seconds;
    state = static_cast<State>(w.kind);
    return {};
}
inline coro::suspend_always Routine::promise_type::await_transform(WaitNextFrame) noexcept {
    state = kNextFrame;
    return {};
}

/// Waits `seconds` of game time (scaled; stands still at time scale 0).
inline WaitFor waitSeconds(double seconds) {
    return {WaitKind::GameSeconds, seconds};
}
/// Waits `seconds` of real time (goes on at time scale 0).
inline WaitFor waitRealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds};
}
/// Waits until the next frame (goes on at time scale 0).
inline WaitNextFrame nextFrame() {
    return {};
}

/// Identifies a started routine; stays safe to use after the routine ended.
struct RoutineId {
    std::uint32_t slot = 0, generation = 0;
    bool operator==(const RoutineId&) const = default;
};

}  // namespace triform
