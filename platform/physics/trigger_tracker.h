#pragma once
// Turns each step's list of (trigger, other collider) overlaps into enter, stay and leave
// events by comparing it with the previous step's list. A pair that stops overlapping for any
// reason (moved apart, disabled, removed) leaves; events come ordered by trigger, then by the
// other collider (slot index, then generation), so the same steps give the same list.

#include <cstdint>
#include <vector>

#include "platform/physics/physics_handle.h"

namespace triform {

enum class TriggerEventKind { Enter, Stay, Leave };

struct TriggerEvent {
    ColliderId trigger;             ///< the trigger volume (the handle may be stale on a leave)
    ColliderId other;               ///< the collider overlapping it (may be stale on a leave)
    std::uint64_t triggerUser = 0;  ///< user ids as given when the colliders were added
    std::uint64_t otherUser = 0;
    TriggerEventKind kind = TriggerEventKind::Enter;

    bool operator==(const TriggerEvent&) const = default;
};

class TriggerTracker {
public:
    /// Starts a new step's overlap list.
    void begin() { current_.clear(); }
    /// Records that `other` overlaps `trigger` in this step; repeats are ignored.
    void add(ColliderId trigger, std::uint64_t triggerUser, ColliderId other,
             std::uint64_t otherUser);
    /// Ends the step: events() then holds this step's enters, stays and leaves.
    void finish();
    /// This step's events, in the order above. Valid until the next finish() or clear().
    const std::vector<TriggerEvent>& events() const { return events_; }
    /// True when no pair overlapped at the last finish().
    bool idle() const { return previous_.empty(); }
    /// Forgets every overlap without events.
    void clear();

private:
    std::vector<TriggerEvent> previous_;  // sorted, kind unused
    std::vector<TriggerEvent> current_;
    std::vector<TriggerEvent> events_;
};

}  // namespace triform
