#pragma once
// Keeps the started routines of one world and resumes them when their wait is over.
// Internal to the engine layer: components use Component::startRoutine.
//
// How the frame's pass stays cheap. Routines waiting for the next frame are one handle each in
// queue_, in the order their waits began. The pass reads queue_ front to back, resumes each
// routine, and writes the ones that wait for the next frame again back into queue_ behind the
// read position, so queue_ is compacted in place and stays in order. A routine that ends
// clears its own entry (its promise knows where it is).
// Every other wait is an "extra" with a key: the frame in which it began and its position, the
// index in queue_ before which it comes (waits begun during a pass where no room is left
// behind the read position, waits begun before the frame's pass, and all timed waits). The pass
// resumes due extras where their position says, so that all due routines resume in the order
// their waits began.
// Timed extras wait by due time, apart for each clock, so that a frame touches only the waits
// that are over (ten thousand routines on a one-second wait cost nothing on the frames
// between): a wait due no earlier than the last one joins a run kept in due order (the common
// case: equal waits begun one after another), any other a min-heap. The ones that are due are
// sorted back into the order their waits began. An entry of a routine stopped while it waits
// stays until it comes up, or until such entries are half of all, when they are swept out.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/scene/routine.h"

namespace triform {

class RoutineScheduler {
public:
    /// The clock the waits are measured on, set by the world at the start of every frame.
    struct Clock {
        double game = 0;  ///< seconds of game time
        double real = 0;  ///< seconds of real time
        std::uint64_t frame = 0;
    };

    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    void setClock(Clock c) { now_ = c; }
    const Clock& clock() const { return now_; }

    /// Runs `r` at once up to its first wait; `owner` is the index of the owning object.
    RoutineId start(Routine r, std::uint32_t owner);
    /// Ends a routine now (or, if it is the one running, as soon as it next waits).
    void stop(RoutineId id);
    /// Ends every routine owned by that object.
    void stopOwnedBy(std::uint32_t owner);
    /// Ends everything (world teardown).
    void stopAll();
    /// True while the routine has not ended.
    bool alive(RoutineId id) const;
    /// Resumes, in the order they began waiting, the routines whose wait is over. Once a frame.
    void resumeDue();
    /// Number of routines not yet ended.
    std::size_t count() const { return live_; }
    /// Called with a message when a routine ends by an exception.
    void setFailureReporter(std::function<void(std::string_view)> f) { report_ = std::move(f); }

private:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    using Promise = Routine::promise_type;
    struct Slot {
        Routine::Handle handle;  // empty while the slot is free
        std::uint32_t owner = 0;
        std::uint32_t prevOfOwner = kNone, nextOfOwner = kNone;  // the owner's routines
    };
    /// Where an extra stands among the next-frame waits (see the top of this file).
    struct Key {
        std::uint64_t frame;     // in which its wait began
        std::uint32_t position;  // the queue_ index it comes before, as queue_ is after that
                                 // frame's pass
    };
    struct Extra {
        Key key;
        std::uint64_t order;  // when it began, among all extras
        std::uint32_t slot, generation;
        double until;  // timed waits only
    };
    /// The timed extras of one clock.
    struct TimedWaits {
        std::vector<Extra> run;  // from runHead on: in the order of until (and of order)
        std::size_t runHead = 0;
        std::vector<Extra> heap;  // a min-heap by (until, order)
        std::size_t stale = 0;    // entries of routines stopped while waiting (an upper bound)
        std::size_t size() const { return run.size() - runHead + heap.size(); }
    };

    void run(Routine::Handle h);            // resume outside the queue, then settle
    void settle(Routine::Handle h);         // after a resume: end it, or note its wait
    void waitNextFrame(Routine::Handle h);  // it waits for the next frame from now
    void addExtra(Routine::Handle h, WaitKind kind, double until);
    void addTimed(TimedWaits& waits, const Extra& x);
    /// Moves the due entries of `waits` (its clock reading `now`) to dueExtras_.
    void takeDue(TimedWaits& waits, double now, std::uint64_t frame);
    bool current(const Extra& x) const { return generations_[x.slot] == x.generation; }
    Key keyNow() const;
    bool running(Routine::Handle h) const;  // being resumed (a routine it started may stop it)
    void cancelRunning(Routine::Handle h);
    bool takeCancelled(Routine::Handle h);  // true (and forgets it) if h was stopped meanwhile
    void finish(std::uint32_t slot);
    void link(std::uint32_t slot);
    void unlink(std::uint32_t slot);

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> generations_;  // by slot; ids of ended routines no longer match
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> ownerHeads_;  // by owner: its newest routine, or kNone

    std::vector<Routine::Handle> queue_;  // next-frame waits in order; empty handles: ended
    std::vector<Extra> nextFrameExtras_;  // next-frame extras, in the order they began
    TimedWaits timed_[2];                 // game-time and real-time waits
    std::vector<Extra> dueExtras_;        // scratch for one pass
    std::vector<Extra> notYet_;           // scratch: time is up, but begun this frame
    std::uint64_t extraOrder_ = 0;

    // The pass: the frame of the last one begun, whether it is running, and its read and write
    // positions in queue_.
    std::uint64_t passFrame_ = 0;
    bool passOpen_ = false;
    std::size_t read_ = 0, write_ = 0;
    // While the routine the pass resumes is stopped, write_ is parked (see cancelRunning).
    static constexpr std::size_t kParked = ~std::size_t{0};
    std::size_t parkedWrite_ = 0;
    bool writeParked_ = false;
    std::size_t& writePosition() { return writeParked_ ? parkedWrite_ : write_; }
    std::size_t writePosition() const { return writeParked_ ? parkedWrite_ : write_; }
    Routine::Handle resuming_;  // the routine the pass is resuming now
    // Routines stopped while they ran: each ends when its resume returns (usually empty).
    std::vector<Routine::Handle> cancelled_;

    Clock now_;
    std::size_t live_ = 0;
    std::function<void(std::string_view)> report_;
};

}  // namespace triform
