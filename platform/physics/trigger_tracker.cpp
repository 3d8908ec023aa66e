/*
 * Gathers one step's overlaps in current_, then sorts them and merges them with the sorted list of
 * the step before to get the events. Each step runs begin(), add() for each overlap, then
 * finish(), which makes the current list the previous one.
 */
#include "platform/physics/trigger_tracker.h"

#include <algorithm>
#include <tuple>

namespace triform {

namespace {

// User ids and kind stay out of the key, so they affect neither the order nor which pairs count as
// the same.
auto key(const TriggerEvent& e) {
    return std::tuple(e.trigger.index, e.trigger.generation, e.other.index, e.other.generation);
}
bool before(const TriggerEvent& a, const TriggerEvent& b) {
    return key(a) < key(b);
}
bool samePair(const TriggerEvent& a, const TriggerEvent& b) {
    return key(a) == key(b);
}

TriggerEvent withKind(TriggerEvent e, TriggerEventKind kind) {
    e.kind = kind;
    return e;
}

}  // namespace

void TriggerTracker::add(ColliderId trigger, std::uint64_t triggerUser, ColliderId other,
                         std::uint64_t otherUser) {
    current_.push_back({trigger, other, triggerUser, otherUser, TriggerEventKind::Stay});
}

void TriggerTracker::finish() {
    std::sort(current_.begin(), current_.end(), before);
    // unique() drops only neighbours that match, so the sort must come first.
    current_.erase(std::unique(current_.begin(), current_.end(), samePair), current_.end());

    // Merge the two sorted lists.
    events_.clear();
    auto was = previous_.begin();
    auto now = current_.begin();
    while (was != previous_.end() || now != current_.end()) {
        // With A and B before, and B and C now, this gives Leave A, Stay B, Enter C.
        if (now == current_.end() || (was != previous_.end() && before(*was, *now))) {
            events_.push_back(withKind(*was++, TriggerEventKind::Leave));
        } else if (was == previous_.end() || before(*now, *was)) {
            events_.push_back(withKind(*now++, TriggerEventKind::Enter));
        } else {
            events_.push_back(withKind(*now++, TriggerEventKind::Stay));
            ++was;
        }
    }
    previous_.swap(current_);
    current_.clear();
}

void TriggerTracker::clear() {
    previous_.clear();
    current_.clear();
    events_.clear();
}

}  // namespace triform
