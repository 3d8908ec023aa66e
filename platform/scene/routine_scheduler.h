#pragma once
// Keeps the started routines of one world and resumes them when their wait is over.
// Internal to the engine layer: components use Component::startRoutine.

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
    /// Resumes, in the order they began waiting, the routines whose wait is over.
    void resumeDue();
    /// Number of routines not yet ended.
    std::size_t count() const { return live_; }
    /// Called with a message when a routine ends by an exception.
    void setFailureReporter(std::function<void(std::string_view)> f) { report_ = std::move(f); }

    /// Called by the awaiter of a suspending routine.
    void beginWait(std::uint32_t slot, WaitKind kind, double seconds);

private:
    struct Record {
        Routine::Handle handle;
        std::uint32_t owner = 0;
        std::uint32_t generation = 1;
        WaitKind kind = WaitKind::NextFrame;
        double until = 0;
        std::uint64_t since = 0;  // frame in which the wait began
        bool inUse = false;
        bool running = false;
        bool cancelled = false;
    };

    void run(std::uint32_t slot);  // resume and settle
    void finish(std::uint32_t slot);
    bool due(const Record& r) const;

    std::vector<Record> records_;
    std::vector<std::uint32_t> free_;
    std::vector<RoutineId> waiting_;  // began waiting before the current resume pass
    std::vector<RoutineId> fresh_;    // began waiting since
    std::vector<RoutineId> keep_;
    Clock now_;
    std::size_t live_ = 0;
    std::function<void(std::string_view)> report_;
};

}  // namespace triform
