#include "platform/scene/world.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <exception>

#include "platform/base/programmer_error.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/registry.h"

namespace triform {

namespace {
// The live worlds of this thread, oldest first; handles resolve against the newest. Worlds may
// end in any order, so the active one is always taken from this list, never remembered.
thread_local std::vector<World*> gLive;
thread_local World* gActive = nullptr;
std::atomic<std::uint32_t> gNextSerial{1};
constexpr double kTimeEpsilon = 1e-7;
enum ListId { kPhysicsList = 0, kUpdateList = 1, kLateList = 2 };

// The frame is the boundary between the engine and game code: an exception thrown by a callback
// is logged ("log-error /Path: Class update failed: what") and the frame goes on. Costs nothing
// while nothing throws.
void reportFailure(World& w, const std::string& where, const char* what, const char* why) noexcept {
    try {
        w.logError(where + " " + what + " failed: " + why);
    } catch (...) {  // out of memory while logging: nothing more to do
    }
}
std::string describe(const Component& c) {
    const std::string cls = c.className().empty() ? "component" : std::string(c.className());
    return c.object().path() + ": " + cls;
}
template <class F>
void guarded(Component& c, const char* what, F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        reportFailure(c.world(), describe(c), what, e.what());
    } catch (...) {
        reportFailure(c.world(), describe(c), what, "an unknown exception");
    }
}
template <class F>
void guarded(World& w, const char* who, const char* what, F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        reportFailure(w, who, what, e.what());
    } catch (...) {
        reportFailure(w, who, what, "an unknown exception");
    }
}
}  // namespace

namespace detail {
// A handle of the active world resolves; one of a world that has ended reads as empty (a static
// field kept from an earlier world); one of another world that still lives is a programmer's
// mistake: it would quietly read as empty while its target is there.
// A handle that does not resolve against the active world: reported when it is another live
// world's. Out of the way of the common case, which the resolvers below test inline.
[[gnu::noinline]] bool ofActiveWorld(std::uint32_t world) {
    World* w = gActive;
    if (!w || world == 0) return false;
    if (w->serial() == world) return true;
    for (const World* other : gLive)
        if (other->serial() == world)
            ProgrammerErrors::report("handle of another world",
                                     "scene: a handle of world " + std::to_string(world) +
                                         " was resolved while world " +
                                         std::to_string(w->serial()) + " is active");
    return false;
}
SceneObject* resolveObject(std::uint32_t world, std::uint32_t index, std::uint32_t generation) {
    World* w = gActive;
    if (w && world != 0 && w->serial() == world) [[likely]]
        return w->objectAt(index, generation);
    return ofActiveWorld(world) ? gActive->objectAt(index, generation) : nullptr;
}
Component* resolveComponent(std::uint32_t world, std::uint32_t index, std::uint32_t generation) {
    World* w = gActive;
    if (w && world != 0 && w->serial() == world) [[likely]]
        return w->componentAt(index, generation);
    return ofActiveWorld(world) ? gActive->componentAt(index, generation) : nullptr;
}
}  // namespace detail

ObjectRef::ObjectRef(const SceneObject* object) {
    if (!object) return;
    world_ = object->world().serial();
    index_ = object->slot_;
    generation_ = object->generation_;
}

AnyRef::AnyRef(const Component* c) {
    if (!c || !c->object_) return;
    world_ = c->object_->world().serial();
    index_ = c->slot_;
    generation_ = c->generation_;
}

World::World() : serial_(gNextSerial++) {
    gLive.push_back(this);
    gActive = this;
    routines_.setFailureReporter([this](std::string_view m) { logError(m); });
}

World::~World() {
    tearingDown_ = true;
    gActive = this;  // its own callbacks run now and resolve their handles against it
    // Objects go first, with their disable and destroy callbacks, while systems still exist:
    // every object is disabled, then every object destroyed, in scene order. (Callbacks may
    // create objects; those go in a further round.)
    while (!roots().empty()) {
        std::vector<ObjectRef> all(roots().begin(), roots().end());
        destroyTogether(all);
    }
    routines_.stopAll();
    systems_.clear();
    if (prefs_) prefs_->flush();
    std::erase(gLive, this);
    gActive = gLive.empty() ? nullptr : gLive.back();
}

World* World::active() {
    return gActive;
}

SceneObject* World::objectAt(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= objectSlots_.size()) return nullptr;
    const ObjectSlot& s = objectSlots_[slot];
    return s.generation == generation ? s.object.get() : nullptr;
}

Component* World::componentAt(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= componentSlots_.size()) return nullptr;
    const ComponentSlot& s = componentSlots_[slot];
    return s.generation == generation ? s.component : nullptr;
}

// --- Objects ---------------------------------------------------------------------------------

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    std::uint32_t slot;
    if (!freeObjectSlots_.empty()) {
        slot = freeObjectSlots_.back();
        freeObjectSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(objectSlots_.size());
        objectSlots_.emplace_back();
    }
    ObjectSlot& s = objectSlots_[slot];
    s.object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *s.object;
    o.slot_ = slot;
    o.generation_ = s.generation;
    ++liveObjects_;
    attach(o, parent);
    if (building_ > 0) {
        o.awaitingBuild_ = true;
        if (!parent || !parent->awaitingBuild_) builtRoots_.push_back(ObjectRef(&o));
    } else {
        o.refreshActive(parent ? parent->activeInHierarchy_ : true);
    }
    return o;
}

void World::attach(SceneObject& o, SceneObject* parent) {
    o.parent_ = parent;
    (parent ? parent->children_ : roots_).add(o);
    o.inWorld_ = true;
}

void World::registerComponent(Component& c) {
    std::uint32_t slot;
    if (!freeComponentSlots_.empty()) {
        slot = freeComponentSlots_.back();
        freeComponentSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(componentSlots_.size());
        componentSlots_.emplace_back();
    }
    componentSlots_[slot].component = &c;
    c.slot_ = slot;
    c.generation_ = componentSlots_[slot].generation;
}

void World::beginBuild() {
    ++building_;
}

void World::endBuild() {
    assert(building_ > 0);
    if (--building_ > 0) return;
    std::vector<ObjectRef> tops;
    tops.swap(builtRoots_);
    // Clear the marks first so that a top's children are not mistaken for pending ones.
    for (const ObjectRef& r : tops) {
        if (SceneObject* o = r.get()) {
            auto clear = [](SceneObject& x) { x.awaitingBuild_ = false; };
            visit(*o, clear);
        }
    }
    for (const ObjectRef& r : tops) {
        if (SceneObject* o = r.get())
            o->refreshActive(o->parent_ ? o->parent_->activeInHierarchy_ : true);
    }
}

void World::discardBuild() {
    assert(building_ > 0);
    std::vector<ObjectRef> tops;
    tops.swap(builtRoots_);
    for (const ObjectRef& r : tops) {
        SceneObject* o = r.get();
        if (!o) continue;
        (o->parent_ ? o->parent_->children_ : roots_).remove(*o);
        o->parent_ = nullptr;
        o->inWorld_ = false;
        releaseTree(*o);
    }
    std::erase_if(pendingStarts_, [](const AnyRef& r) { return !r; });
    --building_;
}

void World::onBecameActive(SceneObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.activeInHierarchy_) break;  // a callback hid it again
        wakeAndEnable(*o.components_[i]);
    }
}

void World::onBecameInactive(SceneObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) disableComponent(*o.components_[i]);
    if (o.routines_ > 0) {
        routines_.stopOwnedBy(o.slot_);
        o.routines_ = 0;
    }
}

void World::wakeAndEnable(Component& c) {
    if (!c.woken_) {
        c.woken_ = true;
        guarded(c, "wake", [&] { c.onWake(); });
    }
    if (c.enabled_ && !c.live_ && c.object_->activeInHierarchy_) enableComponent(c);
}

void World::enableComponent(Component& c) {
    if (c.live_) return;
    if (!c.woken_) {  // enabled on an object that was active before it was added
        c.woken_ = true;
        guarded(c, "wake", [&] { c.onWake(); });
        if (c.live_ || !c.enabled_ || !c.object_->activeInHierarchy_) return;
    }
    c.live_ = true;
    // Queued before the callback runs, so that starts follow the order in which enables began
    // (scene order at a load, even when an enable shows another object).
    if (!c.started_) queueStart(c);
    guarded(c, "enable", [&] { c.onEnable(); });
    if (!c.live_) return;  // disabled itself; its queued start is skipped
    if (c.started_) join(c);
}

void World::disableComponent(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    leave(c);
    guarded(c, "disable", [&] { c.onDisable(); });
    c.dropSubscriptions();
}

void World::queueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back(AnyRef(&c));
}

void World::runPendingStarts() {
    while (!pendingStarts_.empty()) {
        startBatch_.swap(pendingStarts_);
        for (const AnyRef& r : startBatch_) {
            Component* c = r.get();
            if (!c) continue;
            c->startQueued_ = false;
            if (c->started_ || !c->live_) continue;
            c->started_ = true;
            guarded(*c, "start", [c] { c->onStart(); });
            if (c->live_) join(*c);
        }
        startBatch_.clear();
    }
}

void World::join(Component& c) {
    static constexpr std::uint8_t bits[3] = {Component::kPhysics, Component::kUpdate,
                                             Component::kLate};
    for (int k = 0; k < 3; ++k) {
        if (!(c.hooks_ & bits[k]) || c.listIndex_[k] >= 0) continue;
        c.listIndex_[k] = static_cast<std::int32_t>(lists_[k].items.size());
        lists_[k].items.push_back(&c);
    }
}

void World::leave(Component& c) {
    for (int k = 0; k < 3; ++k) {
        if (c.listIndex_[k] < 0) continue;
        lists_[k].items[static_cast<std::size_t>(c.listIndex_[k])] = nullptr;
        lists_[k].holes = true;
        c.listIndex_[k] = -1;
    }
}

void World::closeHoles(WalkList& list, int which) {
    std::size_t out = 0;
    for (Component* c : list.items) {
        if (!c) continue;
        c->listIndex_[which] = static_cast<std::int32_t>(out);
        list.items[out++] = c;
    }
    list.items.resize(out);
    list.holes = false;
}

namespace {
// One guard around the whole walk, not one per call: a try inside the loop moves the call out
// of the hot path (a fifth slower on a walk of ten thousand updates). After a throw the walk
// logs it and goes on with the next component.
template <class F>
void walkList(std::vector<Component*>& items, const char* what, F&& call) {
    const std::size_t n = items.size();  // components joining now wait for the next walk
    auto report = [&](std::size_t i, const char* why) noexcept {
        try {
            if (Component* c = items[i]) reportFailure(c->world(), describe(*c), what, why);
        } catch (...) {  // out of memory while describing it: nothing more to do
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        try {
            for (; i < n; ++i) {
                if (Component* c = items[i]) call(*c);
            }
        } catch (const std::exception& e) {
            report(i, e.what());
        } catch (...) {
            report(i, "an unknown exception");
        }
    }
}
}  // namespace

void World::destroy(SceneObject& o, double delaySeconds) {
    if (delaySeconds <= 0) {
        if (o.destroyRequested_) return;
        o.destroyRequested_ = true;
        queueDestroy(o, 0, false);
    } else {
        queueDestroy(o, delaySeconds, false);
    }
}

void World::hideLater(SceneObject& o, double delaySeconds) {
    queueDestroy(o, std::max(delaySeconds, 0.0), true);
}

namespace {
constexpr std::size_t kMostDueRuns = 8;

// push_back, grown in big steps: shots fill the pending lists up over the first seconds of a
// fight, and should not need more room at each new peak after.
template <class T>
void pushRoomy(std::vector<T>& v, const T& item) {
    if (v.size() == v.capacity()) v.reserve(std::max<std::size_t>(64, 4 * v.capacity()));
    v.push_back(item);
}
}  // namespace

// Destroys asked for with the same delay (a shot's beam, its effect) fall due in the order they
// were asked for (game time never goes back), so pending destroys wait in a run per delay, each
// in order of due time and of asking. A frame then looks only at the front of each run, not at
// every destroy still waiting. A run keeps its delay (and its storage) while it has any; with more
// delays than runs waiting at once, the others wait in one list that is looked through whole.
void World::queueDestroy(SceneObject& o, double delay, bool hideOnly) {
    if (std::isnan(delay)) delay = 0;  // a NaN due time never compares later: due at once
    const PendingDestroy p{ObjectRef(&o), time_.gameTime_ + delay, ++destroyOrder_, hideOnly};
    DueRun* run = runFor(delay);
    if (!run) {
        pushRoomy(unsortedDestroys_, p);
        return;
    }
    std::vector<PendingDestroy>& items = run->items;
    if (items.size() == items.capacity() && run->head > 0) {
        // Full: what is done with is dropped from the front rather than the storage grown, so
        // that a run that never empties needs no more than it holds at its fullest.
        items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(run->head));
        run->head = 0;
    }
    pushRoomy(items, p);
}

// The run for a delay: the one that has it, else a new one, else one that is empty (taking the
// delay); null with as many delays waiting as there are runs.
World::DueRun* World::runFor(double delay) {
    DueRun* spare = nullptr;
    for (DueRun& r : dueRuns_) {
        if (r.delay == delay) return &r;
        if (!spare && r.empty()) spare = &r;
    }
    DueRun* run = dueRuns_.size() < kMostDueRuns ? &dueRuns_.emplace_back() : spare;
    if (run) run->delay = delay;
    return run;
}

void World::reserveDelayed(double delay, std::size_t count) {
    if (std::isnan(delay)) delay = 0;
    DueRun* run = runFor(delay);
    if (!run) return;  // these will wait in the unsorted list
    run->reserved += count;
    run->items.reserve(run->reserved);
    // A frame's due ones, merged in order, are at most everything that waits, twice over.
    reservedDelayed_ += count;
    dueBatch_.reserve(2 * reservedDelayed_);
}

void World::runDueDestroys() {
    for (int guard = 0; guard < 64; ++guard) {
        const double now = time_.gameTime_ + kTimeEpsilon;
        // The due ones of the unsorted list, split off in place keeping the order of both parts.
        // (std::stable_partition would take a scratch buffer from the heap.)
        dueBatch_.clear();
        std::size_t kept = 0;
        for (PendingDestroy& p : unsortedDestroys_) {
            if (p.due > now)
                unsortedDestroys_[kept++] = p;
            else
                pushRoomy(dueBatch_, p);
        }
        unsortedDestroys_.resize(kept);
        // Merged with the due fronts of the runs, in the order they were asked for.
        const std::size_t unsortedDue = dueBatch_.size();
        std::size_t fromUnsorted = 0;
        while (true) {
            DueRun* next = nullptr;
            for (DueRun& r : dueRuns_) {
                if (r.empty() || r.items[r.head].due > now) continue;
                if (!next || r.items[r.head].order < next->items[next->head].order) next = &r;
            }
            const bool unsortedFirst =
                fromUnsorted < unsortedDue &&
                (!next || dueBatch_[fromUnsorted].order < next->items[next->head].order);
            if (unsortedFirst) {
                const PendingDestroy p = dueBatch_[fromUnsorted++];
                pushRoomy(dueBatch_, p);
            } else if (next) {
                pushRoomy(dueBatch_, next->items[next->head++]);
            } else {
                break;
            }
        }
        for (DueRun& r : dueRuns_) {
            if (r.empty()) {
                r.items.clear();
                r.head = 0;
            }
        }
        if (dueBatch_.size() == unsortedDue) break;  // nothing due (the unsorted ones are merged)
        for (std::size_t i = unsortedDue; i < dueBatch_.size(); ++i) {
            const PendingDestroy& p = dueBatch_[i];
            SceneObject* o = p.object.get();
            if (o && p.hideOnly)
                o->setActive(false);
            else if (o)
                destroyNow(*o);
        }
    }
}

void World::destroyNow(SceneObject& o) {
    o.destroyRequested_ = true;
    if (o.activeInHierarchy_) o.refreshActive(false);
    // Destroy callbacks, depth first, for components that woke.
    std::vector<AnyRef> woken;
    auto collect = [&](SceneObject& x) {
        for (const auto& c : x.components_)
            if (c->woken_) woken.push_back(AnyRef(c.get()));
    };
    visit(o, collect);
    for (const AnyRef& r : woken)
        if (Component* c = r.get()) guarded(*c, "destroy", [c] { c->onDestroy(); });
    if (!objectAt(o.slot_, o.generation_)) return;  // already gone through a callback
    (o.parent_ ? o.parent_->children_ : roots_).remove(o);
    o.parent_ = nullptr;
    o.inWorld_ = false;
    releaseTree(o);
}

void World::releaseTree(SceneObject& o) {
    for (SceneObject* child : o.children()) {
        child->parent_ = nullptr;
        releaseTree(*child);
    }
    // A callback may have shown the object again while it was being destroyed; no routine may
    // outlive it (a routine holds its component by pointer).
    if (o.routines_ > 0) routines_.stopOwnedBy(o.slot_);
    for (const auto& c : o.components_) {
        leave(*c);
        ComponentSlot& s = componentSlots_[c->slot_];
        s.component = nullptr;
        ++s.generation;
        freeComponentSlots_.push_back(c->slot_);
    }
    noteTagsChanged(o);  // it may have been shown again by a callback while going
    noteWatchedOn(o);
    ObjectSlot& s = objectSlots_[o.slot_];
    ++s.generation;
    freeObjectSlots_.push_back(o.slot_);
    --liveObjects_;
    std::unique_ptr<SceneObject> gone = std::move(s.object);
    gone->children_.clear();
}

SceneObject& World::instantiate(const SceneObject& original) {
    return instantiate(original, original.transform().position(), original.transform().rotation());
}

SceneObject& World::instantiate(const SceneObject& original, Vec3 position, Quat rotation,
                                SceneObject* parent) {
    RefRemap map;
    beginBuild();
    SceneObject& copy = copyTree(original, parent, map.objects, map.components);
    for (const auto& [from, to] : map.components)
        if (to->info_) to->info_->remapRefs(*to, map);
    copy.transform().setPose(position, rotation);
    endBuild();
    return copy;
}

SceneObject& World::copyTree(const SceneObject& src, SceneObject* parent,
                             std::vector<std::pair<const SceneObject*, SceneObject*>>& objects,
                             std::vector<std::pair<const Component*, Component*>>& components) {
    SceneObject& o = createObject(src.name_, parent);
    objects.emplace_back(&src, &o);
    o.tag_ = src.tag_;
    o.activeSelf_ = src.activeSelf_;
    o.transform_.setLocalPosition(src.transform_.localPosition());
    o.transform_.setLocalRotation(src.transform_.localRotation());
    o.transform_.setLocalScale(src.transform_.localScale());
    for (const auto& c : src.components_) {
        std::unique_ptr<Component> copy = c->info_ ? c->info_->clone(*c) : nullptr;
        if (!copy) {
            logError("cannot copy a component of an unregistered or uncopyable class on " +
                     src.path());
            continue;
        }
        Component& added = o.addComponent(std::move(copy));
        components.emplace_back(c.get(), &added);
    }
    for (const SceneObject* child : src.children()) copyTree(*child, &o, objects, components);
    return o;
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

void World::watchClass(const ClassInfo& cls) {
    if (std::find(watchedClasses_.begin(), watchedClasses_.end(), &cls) != watchedClasses_.end())
        return;
    watchedClasses_.push_back(&cls);
    ++watchedEpoch_;
}

void World::noteWatchedOn(const SceneObject& o) {
    if (watchedClasses_.empty()) return;
    for (const auto& c : o.components_) {
        if (isWatched(*c)) {
            ++watchedEpoch_;
            return;
        }
    }
}

void World::noteTagsChanged(const SceneObject& o) {
    ++anyEpoch_;
    ++hierarchyEpoch_;
    if (o.tag_ != kUntagged) ++taggedEpoch_;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    const std::uint64_t epoch = tag == kUntagged ? anyEpoch_ : taggedEpoch_;
    TagAnswer* answer = nullptr;
    for (TagAnswer& a : tagAnswers_) {
        if (a.tag == tag) {
            answer = &a;
            break;
        }
    }
    if (answer && answer->epoch == epoch) return objectAt(answer->slot, answer->generation);
    SceneObject* found = searchTag(tag);
    if (!answer) answer = &tagAnswers_.emplace_back(TagAnswer{std::string(tag)});
    answer->epoch = epoch;
    answer->slot = found ? found->slot_ : 0;
    answer->generation = found ? found->generation_ : 0;
    return found;
}

SceneObject* World::searchTag(std::string_view tag) const {
    // Depth first in scene order, stopping at the first match; an inactive object's subtree is
    // inactive too and is skipped whole.
    struct Search {
        std::string_view tag;
        SceneObject* in(const std::vector<SceneObject*>& level) const {
            for (SceneObject* o : level) {
                if (!o->activeInHierarchy_) continue;
                if (o->tag_ == tag) return o;
                if (SceneObject* d = in(o->children())) return d;
            }
            return nullptr;
        }
    };
    return Search{tag}.in(roots());
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    forEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
    });
    return out;
}

SceneObject* World::findByPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    const std::vector<SceneObject*>* level = &roots();
    SceneObject* current = nullptr;
    while (true) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        SceneObject* next = nullptr;
        for (SceneObject* o : *level) {
            if (o->name() == name && !o->destroyRequested_) {
                next = o;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) return current;
        path.remove_prefix(slash + 1);
        level = &current->children();
    }
}

void World::deliverTrigger(SceneObject& trigger, SceneObject& other, TriggerPhase phase) {
    for (std::size_t i = 0; i < trigger.components_.size(); ++i) {
        Component& c = *trigger.components_[i];
        if (!c.live_) continue;
        switch (phase) {
            case TriggerPhase::Enter:
                guarded(c, "trigger enter", [&] { c.onTriggerEnter(other); });
                break;
            case TriggerPhase::Stay:
                guarded(c, "trigger stay", [&] { c.onTriggerStay(other); });
                break;
            case TriggerPhase::Leave:
                guarded(c, "trigger leave", [&] { c.onTriggerLeave(other); });
                break;
        }
    }
}

// --- The frame -------------------------------------------------------------------------------

void World::runFrame(double seconds) {
    // A host clock glitch (negative, NaN, infinite) must not poison time or loop physics forever.
    if (!(seconds >= 0) || !std::isfinite(seconds)) seconds = 0;
    ++time_.frameCount_;
    time_.unscaledDeltaTime_ = static_cast<float>(seconds);
    time_.deltaTime_ = static_cast<float>(seconds * time_.timeScale_);
    time_.realTime_ += seconds;
    time_.gameTime_ += seconds * time_.timeScale_;
    routines_.setClock({time_.gameTime_, time_.realTime_, time_.frameCount_});

    // 1. Scene load.
    if (pendingScene_ >= 0) completeSceneLoad();
    // 2. Starts.
    runPendingStarts();
    // 3. Physics.
    if (time_.timeScale_ > 0) time_.physicsOwed_ += seconds * time_.timeScale_;
    const double fixed = time_.fixedDeltaTime_;
    for (int steps = 0; time_.timeScale_ > 0 && time_.physicsOwed_ + kTimeEpsilon >= fixed;
         ++steps) {
        if (steps == kMaxPhysicsStepsPerFrame) {
            time_.physicsOwed_ = 0;  // too far behind: the simulation lets the rest go
            break;
        }
        time_.physicsOwed_ -= fixed;
        runPendingStarts();
        time_.inPhysicsStep_ = true;
        time_.physicsTime_ += fixed;
        WalkList& pl = lists_[kPhysicsList];
        pl.walking = true;
        walkList(pl.items, "physics step", [](Component& c) { c.onPhysicsStep(); });
        pl.walking = false;
        for (auto& s : systems_)
            guarded(*this, "a system", "physics step", [&] { s.ptr->physicsStep(fixed); });
        for (auto& s : systems_)
            guarded(*this, "a system", "trigger delivery", [&] { s.ptr->afterPhysicsStep(); });
        time_.inPhysicsStep_ = false;
        if (pl.holes) closeHoles(pl, kPhysicsList);
    }
    // 4. Frame updates, then the systems' per-frame work.
    runPendingStarts();
    {
        WalkList& ul = lists_[kUpdateList];
        ul.walking = true;
        walkList(ul.items, "update", [](Component& c) { c.onUpdate(); });
        ul.walking = false;
        if (ul.holes) closeHoles(ul, kUpdateList);
    }
    for (auto& s : systems_)
        guarded(*this, "a system", "frame update", [&] { s.ptr->frameUpdate(time_.realTime_); });
    // 5. Routines.
    routines_.resumeDue();
    // 6. Late updates.
    {
        WalkList& ll = lists_[kLateList];
        ll.walking = true;
        walkList(ll.items, "late update", [](Component& c) { c.onLateUpdate(); });
        ll.walking = false;
        if (ll.holes) closeHoles(ll, kLateList);
    }
    // 7. Destroys and the preference store.
    runDueDestroys();
    if (prefs_) prefs_->endOfFrame(time_.realTime_);
    // 8. The host.
    if (renderHook_) guarded(*this, "the host", "render", [&] { renderHook_(*this); });
    input_.endFrame();
}

// --- Preferences -----------------------------------------------------------------------------

PreferenceStore& World::prefs() {
    assert(prefs_ && "the world has no preference store");
    return *prefs_;
}

void World::setPrefs(std::unique_ptr<PreferenceStore> store) {
    prefs_ = std::move(store);
}

// --- Scenes ----------------------------------------------------------------------------------

void World::setSceneSource(std::unique_ptr<SceneSource> source) {
    sceneSource_ = std::move(source);
}

void World::loadScene(std::string_view name) {
    journal_.write("scene load " + std::string(name));
    const int index = sceneSource_ ? sceneSource_->indexOf(name) : -1;
    if (index < 0) {
        logError("there is no scene named \"" + std::string(name) + "\" in the build order");
        return;
    }
    pendingScene_ = index;
}

void World::loadSceneAsync(std::string_view name) {
    journal_.write("scene load-async " + std::string(name));
    const int index = sceneSource_ ? sceneSource_->indexOf(name) : -1;
    if (index < 0) {
        logError("there is no scene named \"" + std::string(name) + "\" in the build order");
        return;
    }
    pendingScene_ = index;
}

void World::loadSceneIndex(int index) {
    journal_.write("scene load-index " + std::to_string(index));
    if (!sceneSource_ || index < 0 || index >= sceneSource_->sceneCount()) {
        logError("there is no scene at build index " + std::to_string(index));
        return;
    }
    pendingScene_ = index;
}

void World::completeSceneLoad() {
    const int index = pendingScene_;
    pendingScene_ = -1;
    if (prefs_) prefs_->flush();
    bool ok = false;
    guarded(*this, "the scene source", "build",
            [&] { ok = sceneSource_->build(*this, index, [this] { unloadScene(); }); });
    if (!ok) return;
    activeSceneIndex_ = index;
    activeSceneName_ = sceneSource_->nameAt(index);
    journal_.write("scene active " + activeSceneName_);
}

void World::unloadScene() {
    std::vector<ObjectRef> doomed;
    for (SceneObject* r : roots())
        if (!r->persistent_ && !r->awaitingBuild_) doomed.push_back(ObjectRef(r));
    destroyTogether(doomed);
}

void World::destroyTogether(const std::vector<ObjectRef>& roots) {
    // Disable everything first: a destroy callback then reaches no handler of the old scene.
    for (const ObjectRef& r : roots) {
        if (SceneObject* o = r.get()) {
            o->destroyRequested_ = true;
            if (o->activeInHierarchy_) o->refreshActive(false);
        }
    }
    for (const ObjectRef& r : roots)
        if (SceneObject* o = r.get()) destroyNow(*o);
}

// --- Application services --------------------------------------------------------------------

void World::quit() {
    journal_.write("quit");
    quitRequested_ = true;
    if (prefs_) prefs_->flush();
}

int World::randomRange(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(random_);
}

float World::randomRange(float min, float max) {
    if (max <= min) return min;
    std::uniform_real_distribution<float> d(min, max);
    return d(random_);
}

void World::openUrl(std::string_view address) {
    if (urlOpener_)
        urlOpener_(address);
    else
        journal_.write("url " + std::string(address));
}

}  // namespace triform
