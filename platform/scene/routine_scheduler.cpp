#include "platform/scene/routine_scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace triform {

namespace {
// Frame times are sums of float-ish steps; a wait of 1.25 s at 60 Hz must end on frame 75.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

RoutineScheduler::RoutineScheduler() {
    queue_.reserve(64);
    nextFrameExtras_.reserve(64);
    for (TimedWaits& t : timed_) {
        t.run.reserve(64);
        t.heap.reserve(64);
    }
    dueExtras_.reserve(64);
}

RoutineScheduler::~RoutineScheduler() {
    stopAll();
}

RoutineId RoutineScheduler::start(Routine r, std::uint32_t owner) {
    Routine::Handle h = r.release();
    if (!h) return {};
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else if (slots_.size() < Promise::kMaxSlots) {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        generations_.push_back(1);
    } else {
        h.destroy();
        if (report_) report_("too many timed routines at once; one was not started");
        return {};
    }
    slots_[slot].handle = h;
    slots_[slot].owner = owner;
    h.promise().setSlot(slot);
    link(slot);
    ++live_;
    const RoutineId id{slot, generations_[slot]};
    run(h);
    return id;
}

void RoutineScheduler::link(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.owner >= ownerHeads_.size()) ownerHeads_.resize(s.owner + 1, kNone);
    s.prevOfOwner = kNone;
    s.nextOfOwner = ownerHeads_[s.owner];
    if (s.nextOfOwner != kNone) slots_[s.nextOfOwner].prevOfOwner = slot;
    ownerHeads_[s.owner] = slot;
}

void RoutineScheduler::unlink(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (s.prevOfOwner != kNone)
        slots_[s.prevOfOwner].nextOfOwner = s.nextOfOwner;
    else
        ownerHeads_[s.owner] = s.nextOfOwner;
    if (s.nextOfOwner != kNone) slots_[s.nextOfOwner].prevOfOwner = s.prevOfOwner;
    s.prevOfOwner = s.nextOfOwner = kNone;
}

bool RoutineScheduler::running(Routine::Handle h) const {
    return h == resuming_ || h.promise().state == Promise::kRunning;
}

void RoutineScheduler::run(Routine::Handle h) {
    h.promise().state = Promise::kRunning;
    h.resume();  // may start or stop other routines; slots_ may grow
    settle(h);
}

void RoutineScheduler::cancelRunning(Routine::Handle h) {
    if (h == resuming_ && !writeParked_) {
        // Tells the pass's own path to settle it: it checks write_ anyway, so a write_ parked
        // where nothing fits costs that path nothing. The real value waits in parkedWrite_.
        parkedWrite_ = write_;
        write_ = kParked;
        writeParked_ = true;
    }
    for (const Routine::Handle c : cancelled_)
        if (c == h) return;
    cancelled_.push_back(h);
}

bool RoutineScheduler::takeCancelled(Routine::Handle h) {
    for (std::size_t i = 0; i < cancelled_.size(); ++i) {
        if (cancelled_[i] != h) continue;
        cancelled_.erase(cancelled_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

void RoutineScheduler::settle(Routine::Handle h) {
    Promise& p = h.promise();
    if (takeCancelled(h) && p.state != Promise::kFailed) p.state = Promise::kDone;
    switch (p.state) {
        case Promise::kNextFrame:
            waitNextFrame(h);
            return;
        case Promise::kGameSeconds:
            addExtra(h, WaitKind::GameSeconds, now_.game + p.waitSeconds);
            return;
        case Promise::kRealSeconds:
            addExtra(h, WaitKind::RealSeconds, now_.real + p.waitSeconds);
            return;
        case Promise::kFailed:
            if (report_) report_("a timed routine ended by an exception");
            finish(p.slot());
            return;
        case Promise::kRunning:  // cannot be: a routine that returns from resume has waited
        case Promise::kDone:
            finish(p.slot());
            return;
    }
}

RoutineScheduler::Key RoutineScheduler::keyNow() const {
    if (passOpen_) return {now_.frame, static_cast<std::uint32_t>(writePosition())};
    if (passFrame_ == now_.frame) return {now_.frame, static_cast<std::uint32_t>(queue_.size())};
    return {now_.frame, 0};  // this frame's pass is still to come: before all it writes
}

void RoutineScheduler::waitNextFrame(Routine::Handle h) {
    Promise& p = h.promise();
    if (passOpen_ ? writePosition() < read_ : passFrame_ == now_.frame) {
        // Room behind the pass's read position, or after this frame's pass: behind everything.
        const std::size_t i = passOpen_ ? writePosition()++ : queue_.size();
        if (passOpen_)
            queue_[i] = h;
        else
            queue_.push_back(h);
        p.queueIndex = static_cast<std::uint32_t>(i);
        return;
    }
    p.queueIndex = Promise::kNoIndex;
    addExtra(h, WaitKind::NextFrame, 0);
}

namespace {
// The heap's order: the earliest due time on top; equal times in the order the waits began.
struct Later {
    template <class E>
    bool operator()(const E& a, const E& b) const {
        return a.until != b.until ? a.until > b.until : a.order > b.order;
    }
};
}  // namespace

void RoutineScheduler::addExtra(Routine::Handle h, WaitKind kind, double until) {
    const std::uint32_t slot = h.promise().slot();
    // A wait of NaN seconds never ends, as one of infinity (and keeps the order of due times).
    if (std::isnan(until)) until = std::numeric_limits<double>::infinity();
    const Extra x{keyNow(), extraOrder_++, slot, generations_[slot], until};
    if (kind == WaitKind::NextFrame) {
        nextFrameExtras_.push_back(x);
        return;
    }
    addTimed(timed_[kind == WaitKind::GameSeconds ? 0 : 1], x);
}

void RoutineScheduler::addTimed(TimedWaits& t, const Extra& x) {
    if (t.stale > 32 && t.stale * 2 > t.size()) {
        const auto gone = [this](const Extra& e) { return !current(e); };
        t.run.erase(t.run.begin(), t.run.begin() + static_cast<std::ptrdiff_t>(t.runHead));
        t.runHead = 0;
        std::erase_if(t.run, gone);  // keeps the run in order
        std::erase_if(t.heap, gone);
        std::make_heap(t.heap.begin(), t.heap.end(), Later{});
        t.stale = 0;
    }
    if (t.run.size() == t.runHead || !(x.until < t.run.back().until)) {
        t.run.push_back(x);  // it has the greatest order, so equal times stay in order too
        return;
    }
    t.heap.push_back(x);
    std::push_heap(t.heap.begin(), t.heap.end(), Later{});
}

void RoutineScheduler::takeDue(TimedWaits& t, double now, std::uint64_t frame) {
    // The run: a wait begun this frame (before the pass) resumes in a later one, and so do all
    // behind it, which began later still.
    std::size_t r = t.runHead;
    for (; r < t.run.size() && now + kTimeEpsilon >= t.run[r].until; ++r) {
        const Extra& x = t.run[r];
        if (!current(x)) {
            if (t.stale > 0) --t.stale;
        } else if (x.key.frame < frame) {
            dueExtras_.push_back(x);
        } else {
            break;
        }
    }
    t.runHead = r;
    if (t.runHead == t.run.size()) {
        t.run.clear();
        t.runHead = 0;
    } else if (t.runHead >= 256 && t.runHead * 2 >= t.run.size()) {
        t.run.erase(t.run.begin(), t.run.begin() + static_cast<std::ptrdiff_t>(t.runHead));
        t.runHead = 0;
    }
    // The heap.
    std::vector<Extra>& h = t.heap;
    notYet_.clear();
    while (!h.empty() && now + kTimeEpsilon >= h.front().until) {
        std::pop_heap(h.begin(), h.end(), Later{});
        const Extra x = h.back();
        h.pop_back();
        if (!current(x)) {
            if (t.stale > 0) --t.stale;
        } else if (x.key.frame < frame) {
            dueExtras_.push_back(x);
        } else {
            notYet_.push_back(x);
        }
    }
    for (const Extra& x : notYet_) {
        h.push_back(x);
        std::push_heap(h.begin(), h.end(), Later{});
    }
}

void RoutineScheduler::finish(std::uint32_t slot) {
    Slot& s = slots_[slot];
    if (!s.handle) return;
    Routine::Handle h = s.handle;  // not const: the web build's destroy() is not
    // Clear its queue entry, if it has one (a stale copy the pass already read is harmless).
    // One stopped at a timed wait leaves an entry in that clock's heap.
    const Promise& p = h.promise();
    if (p.state == Promise::kGameSeconds || p.state == Promise::kRealSeconds)
        ++timed_[p.state == Promise::kGameSeconds ? 0 : 1].stale;
    const std::uint32_t i = p.queueIndex;
    if (i < queue_.size() && queue_[i] == h) queue_[i] = {};
    unlink(slot);
    s.handle = {};
    ++generations_[slot];  // its extras and ids go stale
    free_.push_back(slot);
    --live_;
    h.destroy();  // last: the frame's locals may start or stop routines as they go
}

void RoutineScheduler::resumeDue() {
    const std::uint64_t frame = now_.frame;
    // Due extras, in the order they began; the rest stay, in order.
    dueExtras_.clear();
    std::size_t kept = 0;
    for (const Extra& x : nextFrameExtras_) {
        if (!current(x)) continue;  // ended meanwhile
        if (x.key.frame < frame)
            dueExtras_.push_back(x);
        else
            nextFrameExtras_[kept++] = x;
    }
    nextFrameExtras_.resize(kept);
    const std::size_t untimed = dueExtras_.size();
    takeDue(timed_[0], now_.game, frame);
    takeDue(timed_[1], now_.real, frame);
    if (dueExtras_.size() > untimed) {
        const auto begun = [](const Extra& a, const Extra& b) { return a.order < b.order; };
        if (!std::is_sorted(dueExtras_.begin(), dueExtras_.end(), begun))
            std::sort(dueExtras_.begin(), dueExtras_.end(), begun);
    }

    // queue_ holds the next-frame waits that began in the previous frame (during its pass, or
    // after it). A due extra comes before queue_[k] if it began in an earlier frame, or in the
    // previous frame at a position up to k.
    passOpen_ = true;
    passFrame_ = frame;
    read_ = write_ = 0;
    const std::size_t n = queue_.size();
    std::size_t e = 0;
    auto extraAt = [&]() -> std::size_t {  // the read position the next due extra runs at
        if (e == dueExtras_.size()) return n + 1;
        const Key& k = dueExtras_[e].key;
        return k.frame + 1 < frame ? 0 : k.position;
    };
    std::size_t nextExtra = extraAt();
    // The pass's own path, written out for speed. The read position lives in k; read_ (which
    // lets a wait begun by a resumed routine take a slot behind it) is published only before
    // extras run: a read_ that lags behind only sends such a wait to the extras, which keep the
    // order just as well. The routine is marked running in resuming_, not in its frame (one
    // store less into a line not cached yet), and left there until the next one (no code runs
    // between). queue_ is not resized during the pass, so q stays valid.
    Routine::Handle* const q = queue_.data();
    for (std::size_t k = 0;;) {
        while (k >= nextExtra && e < dueExtras_.size()) {
            resuming_ = {};
            read_ = k;
            const Extra x = dueExtras_[e++];
            if (current(x)) run(slots_[x.slot].handle);
            nextExtra = extraAt();
        }
        if (k == n) break;
        Routine::Handle h = q[k++];  // not const: the web build's resume() is not
        if (!h) continue;
        resuming_ = h;
        h.resume();
        Promise& p = h.promise();
        const std::size_t w = write_;
        // Waits for the next frame again, and there is room behind (write_ is parked if it was
        // stopped meanwhile).
        if (p.state == Promise::kNextFrame && w < k) [[likely]] {
            p.queueIndex = static_cast<std::uint32_t>(w);
            q[w] = h;
            write_ = w + 1;
            continue;
        }
        resuming_ = {};
        if (writeParked_) {
            write_ = parkedWrite_;
            writeParked_ = false;
        }
        settle(h);
    }
    resuming_ = {};
    read_ = n;
    for (; e < dueExtras_.size(); ++e) {  // positions past the end of the queue
        const Extra x = dueExtras_[e];
        if (current(x)) run(slots_[x.slot].handle);
    }
    queue_.resize(write_);
    passOpen_ = false;
}

bool RoutineScheduler::alive(RoutineId id) const {
    return id.slot < slots_.size() && slots_[id.slot].handle &&
           generations_[id.slot] == id.generation;
}

void RoutineScheduler::stop(RoutineId id) {
    if (!alive(id)) return;
    const Routine::Handle h = slots_[id.slot].handle;
    if (running(h))
        cancelRunning(h);
    else
        finish(id.slot);
}

void RoutineScheduler::stopOwnedBy(std::uint32_t owner) {
    if (owner >= ownerHeads_.size()) return;
    // Walks only this owner's routines. Ending one runs its frame's destructors, which may start
    // or stop others, so the walk starts again from the head after each; running routines (the
    // caller's own, or one that started it) are marked and end when they next wait.
    for (;;) {
        std::uint32_t s = ownerHeads_[owner];
        while (s != kNone && running(slots_[s].handle)) {
            cancelRunning(slots_[s].handle);
            s = slots_[s].nextOfOwner;
        }
        if (s == kNone) return;
        finish(s);
    }
}

void RoutineScheduler::stopAll() {
    for (std::uint32_t s = 0; s < slots_.size(); ++s) {
        if (slots_[s].handle) finish(s);
    }
    queue_.clear();
    nextFrameExtras_.clear();
    for (TimedWaits& t : timed_) {
        t.run.clear();
        t.runHead = 0;
        t.heap.clear();
        t.stale = 0;
    }
    cancelled_.clear();
}

}  // namespace triform
