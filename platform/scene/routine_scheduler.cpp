#include "platform/scene/routine_scheduler.h"

#include <cassert>

namespace triform {

namespace {
// Frame times are sums of float-ish steps; a wait of 1.25 s at 60 Hz must end on frame 75.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

void WaitFor::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    assert(p.scheduler && "a routine must be started through startRoutine");
    p.scheduler->beginWait(p.slot, kind, seconds);
}

RoutineScheduler::RoutineScheduler() {
    waiting_.reserve(64);
    fresh_.reserve(64);
    keep_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() { stopAll(); }

RoutineId RoutineScheduler::start(Routine r, std::uint32_t owner) {
    Routine::Handle h = r.release();
    if (!h) return {};
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& rec = records_[slot];
    rec.handle = h;
    rec.owner = owner;
    rec.inUse = true;
    rec.running = false;
    rec.cancelled = false;
    h.promise().scheduler = this;
    h.promise().slot = slot;
    ++live_;
    const RoutineId id{slot, rec.generation};
    run(slot);
    return id;
}

void RoutineScheduler::run(std::uint32_t slot) {
    {
        Record& rec = records_[slot];
        rec.running = true;
        Routine::Handle h = rec.handle;
        h.resume();  // may start other routines: records_ can grow, so re-read below
    }
    Record& rec = records_[slot];
    rec.running = false;
    if (rec.handle.done() || rec.cancelled) {
        if (rec.handle.promise().failed && report_) report_("a timed routine ended by an exception");
        finish(slot);
    }
}

void RoutineScheduler::finish(std::uint32_t slot) {
    Record& rec = records_[slot];
    if (!rec.inUse) return;
    rec.handle.destroy();
    rec.handle = {};
    rec.inUse = false;
    ++rec.generation;  // queued ids of this slot go stale
    free_.push_back(slot);
    --live_;
}

void RoutineScheduler::beginWait(std::uint32_t slot, WaitKind kind, double seconds) {
    Record& rec = records_[slot];
    rec.kind = kind;
    rec.since = now_.frame;
    rec.until = kind == WaitKind::GameSeconds   ? now_.game + seconds
                : kind == WaitKind::RealSeconds ? now_.real + seconds
                                                : 0.0;
    fresh_.push_back({slot, rec.generation});
}

bool RoutineScheduler::due(const Record& r) const {
    if (now_.frame <= r.since) return false;
    switch (r.kind) {
        case WaitKind::GameSeconds:
            return now_.game + kTimeEpsilon >= r.until;
        case WaitKind::RealSeconds:
            return now_.real + kTimeEpsilon >= r.until;
        case WaitKind::NextFrame:
            return true;
    }
    return true;
}

void RoutineScheduler::resumeDue() {
    // Everything that began waiting before this pass, oldest first.
    waiting_.insert(waiting_.end(), fresh_.begin(), fresh_.end());
    fresh_.clear();
    keep_.clear();
    for (std::size_t i = 0; i < waiting_.size(); ++i) {
        const RoutineId id = waiting_[i];
        if (!alive(id)) continue;
        if (!due(records_[id.slot])) {
            keep_.push_back(id);
            continue;
        }
        run(id.slot);  // a new wait lands in fresh_, behind everything kept
    }
    waiting_.swap(keep_);
    keep_.clear();
}

bool RoutineScheduler::alive(RoutineId id) const {
    return id.slot < records_.size() && records_[id.slot].inUse &&
           records_[id.slot].generation == id.generation;
}

void RoutineScheduler::stop(RoutineId id) {
    if (!alive(id)) return;
    Record& rec = records_[id.slot];
    if (rec.running)
        rec.cancelled = true;
    else
        finish(id.slot);
}

void RoutineScheduler::stopOwnedBy(std::uint32_t owner) {
    for (std::uint32_t s = 0; s < records_.size(); ++s) {
        Record& rec = records_[s];
        if (!rec.inUse || rec.owner != owner) continue;
        if (rec.running)
            rec.cancelled = true;
        else
            finish(s);
    }
}

void RoutineScheduler::stopAll() {
    for (std::uint32_t s = 0; s < records_.size(); ++s) {
        if (records_[s].inUse) finish(s);
    }
    waiting_.clear();
    fresh_.clear();
}

}  // namespace triform
