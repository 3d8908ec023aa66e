// Sections: helpers - the free ray cast - attach and detach - sync - the step and write-back -
// trigger notices.

#include "platform/physics/physics_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/scene_object.h"

namespace triform {

namespace {

// ---- helpers ---------------------------------------------------------------------------------

// Where a part stands on its body, as a key that changes when that may have changed: the newest
// change of a transform from `o` up to (not including) its body's object `body`. Stamps only grow
// and a new parent is a change, so a write or a re-parent on the way makes the key grow. Without
// a body, where it stands in the world: its world version. Both are at least 1.
std::uint64_t placementKey(const SceneObject& o, const SceneObject* body) {
    if (!body) return o.transform().worldVersion();
    std::uint64_t key = 1;  // never 0, which asks for a fresh look
    for (const SceneObject* p = &o; p && p != body; p = p->parent())
        key = std::max(key, p->transform().version());
    return key;
}

Pose worldPose(const SceneObject& o) {
    Pose p;
    o.transform().worldPose(p.position, p.rotation);
    return p;
}

// The nearest Rigidbody on `o` or an ancestor.
Rigidbody* bodyAbove(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (Rigidbody* rb = p->getComponent<Rigidbody>()) return rb;
    return nullptr;
}

// Settings compared bit for bit: one call instead of a branch per field, and a NaN written once
// is not sent again every step.
bool sameBits(const WheelSettings& a, const WheelSettings& b) {
    static_assert(sizeof(WheelSettings) == 24 * sizeof(float), "WheelSettings is floats only");
    return std::memcmp(&a, &b, sizeof(WheelSettings)) == 0;
}

bool isDynamic(const Rigidbody& rb) {
    return !rb.isKinematic && rb.mass > 0;
}

float dampingOf(float drag) {
    // Drag d shrinks the velocity by exp(-d) per second: that share is lost each second.
    return std::isfinite(drag) && drag > 0 ? 1.0f - std::exp(-drag) : 0.0f;
}

template <class T>
void eraseRef(std::vector<Ref<T>>& list, const T& item) {
    const auto it = std::find(list.begin(), list.end(), Ref<T>(&item));
    if (it != list.end()) list.erase(it);
}

}  // namespace

// ---- the free ray cast -----------------------------------------------------------------------

std::optional<RaycastHit> raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance) {
    return PhysicsSystem::of(world).raycast(origin, direction, maxDistance);
}

std::optional<RaycastHit> sphereCast(World& world, Vec3 origin, float radius, Vec3 direction,
                                     float maxDistance, const SceneObject* ignore) {
    return PhysicsSystem::of(world).sphereCast(origin, radius, direction, maxDistance, ignore);
}

// ---- attach and detach -----------------------------------------------------------------------

PhysicsSystem::PhysicsSystem(World& world) : world_(world), clock_(world.transformClock()) {
    registerPhysicsClasses();
    world_.forEachObject([this](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) attach(*rb);
            if (auto* col = dynamic_cast<Collider*>(c.get())) attach(*col);
            if (auto* wheel = dynamic_cast<WheelCollider*>(c.get())) attach(*wheel);
        }
    });
}

PhysicsSystem::~PhysicsSystem() {
    // Nobody listens any more: the transforms stop reporting.
    for (const Watch& w : watches_)
        if (SceneObject* o = w.object.get()) o->transform().setWatch(0);
    clock_.moved.clear();
}

PhysicsSystem& PhysicsSystem::of(World& world) {
    if (PhysicsSystem* s = world.system<PhysicsSystem>()) return *s;
    return world.addSystem(std::make_unique<PhysicsSystem>(world));
}

void PhysicsSystem::attach(Rigidbody& rb) {
    Rigidbody::State& s = rb.sim_.value;
    if (s.attached) return;
    s.attached = true;
    membershipDirty_ = true;  // colliders below may have been static until now
    if (s.id) physics_.setBodyEnabled(s.id, true);
    if (!s.listed) {
        s.listed = true;
        bodies_.push_back(Ref<Rigidbody>(&rb));
    }
}

void PhysicsSystem::detach(Rigidbody& rb) {
    Rigidbody::State& s = rb.sim_.value;
    if (!s.attached) return;
    s.attached = false;
    if (s.id) physics_.setBodyEnabled(s.id, false);
}

void PhysicsSystem::forget(Rigidbody& rb) {
    detach(rb);
    removeBody(rb);
    eraseRef(bodies_, rb);
    rb.sim_.value.listed = false;
    membershipDirty_ = true;  // its colliders now belong elsewhere (or nowhere)
}

void PhysicsSystem::attach(Collider& c) {
    Collider::State& s = c.sim_.value;
    if (s.attached) return;
    s.attached = true;
    s.order = nextOrder_++;
    colliders_.push_back(Ref<Collider>(&c));
    if (s.id) {
        physics_.setColliderEnabled(s.id, true);
        // Where the object stands now, and whether it still belongs to the same body, is
        // checked at the next sync.
        s.worldSeen = 0;
        s.placed = 0;
    }
    watch(c, &Watch::colliders);
    queue(c);
}

void PhysicsSystem::detach(Collider& c) {
    Collider::State& s = c.sim_.value;
    if (!s.attached) return;
    s.attached = false;
    eraseRef(colliders_, c);
    if (s.id) physics_.setColliderEnabled(s.id, false);
}

void PhysicsSystem::forget(Collider& c) {
    detach(c);
    unwatch(c, &Watch::colliders);
    Collider::State& s = c.sim_.value;
    dropCollider(s.id);
    s.id = {};
    const auto it = std::lower_bound(users_.begin(), users_.end(), s.user,
                                     [](const auto& e, std::uint64_t u) { return e.first < u; });
    if (it != users_.end() && it->first == s.user) users_.erase(it);
}

void PhysicsSystem::attach(WheelCollider& w) {
    WheelCollider::State& s = w.sim_.value;
    if (s.attached) return;
    s.attached = true;
    s.order = nextOrder_++;
    wheels_.push_back(Ref<WheelCollider>(&w));
    if (s.id) {
        physics_.setWheelEnabled(s.id, true);
        s.worldSeen = 0;
        s.placed = 0;
    }
    watch(w, &Watch::wheels);
    s.look = true;
    queue(w);
}

void PhysicsSystem::detach(WheelCollider& w) {
    WheelCollider::State& s = w.sim_.value;
    if (!s.attached) return;
    s.attached = false;
    eraseRef(wheels_, w);
    if (s.id) physics_.setWheelEnabled(s.id, false);
}

void PhysicsSystem::forget(WheelCollider& w) {
    detach(w);
    unwatch(w, &Watch::wheels);
    dropWheel(w.sim_.value.id);
    w.sim_.value.id = {};
}

// ---- the parts' own reports -------------------------------------------------------------------

void PhysicsSystem::queue(Collider& c) {
    Collider::State& s = c.sim_.value;
    if (s.queued || !s.attached) return;
    s.queued = true;
    queuedColliders_.emplace_back(s.order, Ref<Collider>(&c));
}

void PhysicsSystem::queue(WheelCollider& w) {
    WheelCollider::State& s = w.sim_.value;
    if (s.queued || !s.attached) return;
    s.queued = true;
    queuedWheels_.emplace_back(s.order, Ref<WheelCollider>(&w));
}

template <class Part>
void PhysicsSystem::watch(Part& part, std::vector<Ref<Part>> Watch::*list) {
    Transform& t = part.transform();
    std::uint32_t id = t.watch();
    if (id == 0 || id > watches_.size()) {
        if (freeWatches_.empty()) {
            watches_.emplace_back();
            id = static_cast<std::uint32_t>(watches_.size());
        } else {
            id = freeWatches_.back();
            freeWatches_.pop_back();
        }
        watches_[id - 1].object = ObjectRef(&part.object());
        t.setWatch(id);
    }
    std::vector<Ref<Part>>& parts = watches_[id - 1].*list;
    const Ref<Part> ref(&part);
    if (std::find(parts.begin(), parts.end(), ref) == parts.end()) parts.push_back(ref);
}

template <class Part>
void PhysicsSystem::unwatch(Part& part, std::vector<Ref<Part>> Watch::*list) {
    Transform& t = part.transform();
    const std::uint32_t id = t.watch();
    if (id == 0 || id > watches_.size()) return;
    Watch& w = watches_[id - 1];
    eraseRef(w.*list, part);
    if (!w.colliders.empty() || !w.wheels.empty()) return;
    t.setWatch(0);
    w.object = {};
    freeWatches_.push_back(id);
}

void PhysicsSystem::takeMoves() {
    if (clock_.moved.empty()) return;
    for (const std::uint32_t id : clock_.moved) {
        if (id == 0 || id > watches_.size()) continue;  // an entry given up since
        const Watch& w = watches_[id - 1];
        if (SceneObject* o = w.object.get()) o->transform().takeReport();
        for (const Ref<Collider>& r : w.colliders)
            if (Collider* c = r.get()) queue(*c);
        for (const Ref<WheelCollider>& r : w.wheels) {
            WheelCollider* wheel = r.get();
            if (!wheel || !wheel->sim_.value.attached) continue;
            wheel->sim_.value.look = true;
            queue(*wheel);
        }
    }
    clock_.moved.clear();
    clock_.seen = clock_.now;  // so that the next change reaches every watched transform again
}

// ---- sync ------------------------------------------------------------------------------------

void PhysicsSystem::dropBody(BodyId id) {
    physics_.removeBody(id);  // its colliders and wheels go with it
    ++removals_;
}

void PhysicsSystem::dropCollider(ColliderId id) {
    physics_.removeCollider(id);
    ++removals_;
}

void PhysicsSystem::dropWheel(WheelId id) {
    physics_.removeWheel(id);
    ++removals_;
}

template <class Id>
bool PhysicsSystem::present(Id id, std::uint64_t& confirmed) const {
    // Every removal goes through drop*: when none happened since the id was last found, it is
    // still there.
    if (confirmed == removals_) return true;
    if (!physics_.contains(id)) return false;
    confirmed = removals_;
    return true;
}

BodyId PhysicsSystem::ensureBody(Rigidbody& rb) {
    Rigidbody::State& s = rb.sim_.value;
    if (physics_.contains(s.id)) return s.id;
    BodyDesc d;
    d.pose = worldPose(rb.object());
    d.mass = rb.mass;
    d.kinematic = rb.isKinematic;
    d.enabled = s.attached;
    d.centerOfMass = rb.centerOfMass;
    d.linearDamping = dampingOf(rb.drag);
    d.angularDamping = dampingOf(rb.angularDrag);
    s.id = physics_.addBody(d);
    s.worldSeen = rb.transform().worldVersion();
    s.mass = rb.mass;
    s.kinematic = rb.isKinematic;
    s.drag = rb.drag;
    s.angularDrag = rb.angularDrag;
    s.centerOfMass = rb.centerOfMass;
    if (!s.listed) {
        s.listed = true;
        bodies_.push_back(Ref<Rigidbody>(&rb));
    }
    return s.id;
}

void PhysicsSystem::removeBody(Rigidbody& rb) {
    // Its colliders and wheels go with it; their stale handles make the sync add them again.
    dropBody(rb.sim_.value.id);
    rb.sim_.value.id = {};
}

void PhysicsSystem::syncBody(Rigidbody& rb) {
    Rigidbody::State& s = rb.sim_.value;
    if (!s.attached || !physics_.contains(s.id)) return;
    if (rb.drag != s.drag || rb.angularDrag != s.angularDrag || rb.centerOfMass != s.centerOfMass) {
        // The PhysicsWorld takes these when a body is made: make it again, velocity kept. Its
        // parts went with the old one: every part is looked at.
        const Vec3 v = physics_.linearVelocity(s.id), spin = physics_.angularVelocity(s.id);
        removeBody(rb);
        ensureBody(rb);
        membershipDirty_ = true;
        physics_.setLinearVelocity(s.id, v);
        physics_.setAngularVelocity(s.id, spin);
    }
    if (rb.mass != s.mass) {
        physics_.setMass(s.id, rb.mass);
        s.mass = rb.mass;
    }
    if (rb.isKinematic != s.kinematic) {
        physics_.setKinematic(s.id, rb.isKinematic);
        s.kinematic = rb.isKinematic;
    }
    const std::uint64_t seen = rb.transform().worldVersion();
    if (seen != s.worldSeen) {
        physics_.setPose(s.id, worldPose(rb.object()));
        s.worldSeen = seen;
        ++s.teleports;  // its colliders check whether the object's scale changed with it
    }
}

Pose PhysicsSystem::colliderOffset(const Collider& c, Vec3 scale) const {
    const ColliderDesc shape = c.describe(scale);
    const Pose frame = worldPose(c.object()) * shape.offset;
    const Rigidbody* owner = c.sim_.value.owner.get();
    return owner ? worldPose(owner->object()).inverse() * frame : frame;
}

void PhysicsSystem::addColliderToWorld(Collider& c) {
    Collider::State& s = c.sim_.value;
    dropCollider(s.id);
    Rigidbody* owner = s.owner.get();
    s.scale = c.transform().lossyScale();
    s.shape = c.shapeKey();
    ColliderDesc d = c.describe(s.scale);
    d.offset = colliderOffset(c, s.scale);
    if (s.user == 0) {
        s.user = nextUser_++;
        users_.emplace_back(s.user, Ref<Collider>(&c));
    }
    d.user = s.user;
    s.id = physics_.addCollider(owner ? ensureBody(*owner) : BodyId{}, d);
    s.worldSeen = c.transform().worldVersion();
    s.placed = placementKey(c.object(), owner ? &owner->object() : nullptr);
    s.ownerTeleports = owner ? owner->sim_.value.teleports : 0;
}

void PhysicsSystem::syncCollider(Collider& c) {
    Collider::State& s = c.sim_.value;
    // Nothing moved up the chain since the last look (a teleport of its body would have shown
    // there too) and no body came or went: only its own fields can have changed.
    const std::uint64_t seen = c.transform().worldVersion();
    if (seen == s.worldSeen && !membershipDirty_) {
        if (!present(s.id, s.confirmed) || c.shapeKey() != s.shape) addColliderToWorld(c);
        return;
    }
    Rigidbody* owner = s.owner.get();
    const std::uint64_t key = seen == s.worldSeen
                                  ? s.placed
                                  : placementKey(c.object(), owner ? &owner->object() : nullptr);
    s.worldSeen = seen;
    const bool moved = key != s.placed;
    bool rescaled = moved;
    if (owner && owner->sim_.value.teleports != s.ownerTeleports) {
        rescaled = true;
        s.ownerTeleports = owner->sim_.value.teleports;
    }
    // A moved or re-parented object, a Rigidbody added or removed: which body is it part of?
    if (moved || membershipDirty_ || (s.hasOwner && !owner)) {
        Rigidbody* now = bodyAbove(c.object());
        if (now != owner || s.hasOwner != (now != nullptr)) {
            s.owner = Ref<Rigidbody>(now);
            s.hasOwner = now != nullptr;
            dropCollider(s.id);
            s.id = {};
        }
    }
    if (!present(s.id, s.confirmed) || c.shapeKey() != s.shape ||
        (rescaled && c.transform().lossyScale() != s.scale)) {
        addColliderToWorld(c);
    } else if (moved) {
        physics_.setColliderOffset(s.id, colliderOffset(c, s.scale));
        s.placed = key;
    }
}

Pose PhysicsSystem::wheelMount(const WheelCollider& w) const {
    const Rigidbody* owner = w.sim_.value.owner.get();
    const Pose frame = worldPose(w.object()) * Pose{w.center_, Quat{}};
    return owner ? worldPose(owner->object()).inverse() * frame : frame;
}

void PhysicsSystem::syncWheel(WheelCollider& w, bool look) {
    WheelCollider::State& s = w.sim_.value;
    if (look || !present(s.id, s.confirmed)) {
        Rigidbody* owner = s.owner.get();
        const std::uint64_t seen = w.transform().worldVersion();
        std::uint64_t key = seen == s.worldSeen && owner
                                ? s.placed
                                : placementKey(w.object(), owner ? &owner->object() : nullptr);
        s.worldSeen = seen;
        if (key != s.placed || membershipDirty_ || !owner) {
            Rigidbody* now = bodyAbove(w.object());
            if (now != owner) {
                dropWheel(s.id);
                s.id = {};
                s.owner = Ref<Rigidbody>(now);
                owner = now;
                if (owner) key = placementKey(w.object(), &owner->object());
            }
        }
        if (!owner) {
            if (!s.warned) {
                world_.logError("physics: the WheelCollider on " + w.object().path() +
                                " has no Rigidbody on its object or above; it does nothing");
                s.warned = true;
            }
            return;
        }
        WheelSettings settings = w.settings();
        const bool known = present(s.id, s.confirmed);
        settings.mount =
            known && key == s.placed && w.center_ == s.center ? s.settings.mount : wheelMount(w);
        if (!known) {
            s.id = physics_.addWheel(ensureBody(*owner), settings);
            s.settings = settings;
            s.inputsKnown = false;
        } else if (!sameBits(settings, s.settings)) {
            physics_.setWheelSettings(s.id, settings);
            s.settings = settings;
        }
        s.center = w.center_;
        s.placed = key;
    }
    // Unchanged inputs are not sent again.
    const WheelCollider::Inputs inputs{w.motorTorque_, w.brakeTorque_, w.steerAngle_};
    if (s.inputsKnown && inputs == s.inputs) return;
    if (!s.inputsKnown || inputs.motor != s.inputs.motor)
        physics_.setMotorTorque(s.id, inputs.motor);
    if (!s.inputsKnown || inputs.brake != s.inputs.brake)
        physics_.setBrakeTorque(s.id, inputs.brake);
    if (!s.inputsKnown || inputs.steer != s.inputs.steer)
        physics_.setSteerAngle(s.id, inputs.steer);
    s.inputs = inputs;
    s.inputsKnown = true;
}

void PhysicsSystem::syncParts() {
    if (membershipDirty_) {
        // Which body a part belongs to may have changed anywhere: every part is looked at.
        for (const auto& [order, r] : queuedColliders_)
            if (Collider* c = r.get()) c->sim_.value.queued = false;
        for (const auto& [order, r] : queuedWheels_)
            if (WheelCollider* w = r.get()) w->sim_.value.queued = false;
        queuedColliders_.clear();
        queuedWheels_.clear();
        for (const Ref<Collider>& r : colliders_)
            if (Collider* c = r.get()) syncCollider(*c);
        for (const Ref<WheelCollider>& r : wheels_) {
            if (WheelCollider* w = r.get()) {
                w->sim_.value.look = false;
                syncWheel(*w, true);
            }
        }
        membershipDirty_ = false;
        return;
    }
    // In attach order, as a look at every part would take them.
    const auto byOrder = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (queuedColliders_.size() > 1)
        std::sort(queuedColliders_.begin(), queuedColliders_.end(), byOrder);
    if (queuedWheels_.size() > 1) std::sort(queuedWheels_.begin(), queuedWheels_.end(), byOrder);
    for (const auto& [order, r] : queuedColliders_) {
        Collider* c = r.get();
        if (!c) continue;
        c->sim_.value.queued = false;
        if (c->sim_.value.attached) syncCollider(*c);
    }
    queuedColliders_.clear();
    for (const auto& [order, r] : queuedWheels_) {
        WheelCollider* w = r.get();
        if (!w) continue;
        WheelCollider::State& s = w->sim_.value;
        s.queued = false;
        const bool look = s.look;
        s.look = false;
        if (s.attached) syncWheel(*w, look);
    }
    queuedWheels_.clear();
}

void PhysicsSystem::sync() {
    syncForStep();
    moving_.clear();
}

void PhysicsSystem::syncForStep() {
    takeMoves();
    moving_.clear();
    for (std::size_t i = 0; i < bodies_.size();) {
        Rigidbody* rb = bodies_[i].get();
        if (!rb) {  // gone without its destroy callback (its world is going)
            bodies_.erase(bodies_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        syncBody(*rb);
        if (rb->sim_.value.attached && isDynamic(*rb)) moving_.push_back(rb);
        ++i;
    }
    syncParts();
}

// ---- the step and write-back -----------------------------------------------------------------

void PhysicsSystem::physicsStep(double /*dt*/) {
    syncForStep();
    const Vec3 g = physics_.gravity();
    for (Rigidbody* rb : moving_)
        if (!rb->useGravity) physics_.addForce(rb->sim_.value.id, g * -rb->mass);
    physics_.step();
    writeBack();
    collectTriggerPairs();
}

bool PhysicsSystem::finitePose(const Pose& p) {
    // A body flung this far is a step away from infinity; the comparison is false for NaN.
    constexpr float kFar = 1e7F;
    const Vec3& v = p.position;
    const Quat& q = p.rotation;
    return std::abs(v.x) <= kFar && std::abs(v.y) <= kFar && std::abs(v.z) <= kFar &&
           std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

void PhysicsSystem::resetNonFinite(Rigidbody& rb) {
    Rigidbody::State& s = rb.sim_.value;
    physics_.setPose(s.id, worldPose(rb.object()));
    physics_.setLinearVelocity(s.id, {});
    physics_.setAngularVelocity(s.id, {});
    if (s.resetLogged) return;
    s.resetLogged = true;
    world_.logError("physics: the body of " + rb.object().path() +
                    " turned non-finite (or flew past 1e7 units); it is put back at its last good "
                    "pose, at rest");
}

void PhysicsSystem::writeBack() {
    // Quiet: the parts below a body do not move on it, and the body knows its own pose.
    clock_.quiet = true;
    for (Rigidbody* rb : moving_) {
        Rigidbody::State& s = rb->sim_.value;
        const Pose p = physics_.pose(s.id);
        if (!finitePose(p)) {
            resetNonFinite(*rb);
            continue;
        }
        rb->transform().setPose(p.position, p.rotation);
        s.worldSeen = rb->transform().worldVersion();  // its own write is no teleport
    }
    clock_.quiet = false;
    clock_.seen = clock_.now;  // later changes reach the transforms stamped quietly
    moving_.clear();           // good for this step only
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float maxDistance) {
    sync();
    return reported(physics_.rayCast(origin, direction, maxDistance));
}

std::optional<RaycastHit> PhysicsSystem::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                    float maxDistance, const SceneObject* ignore) {
    sync();
    // The body that carries `ignore` and every body below it (a car's sensor, say).
    std::array<BodyId, PhysicsWorld::kMaxSkipped> skip{};
    std::size_t n = 0;
    const auto take = [&](const SceneObject& o) {
        const Rigidbody* rb = o.getComponent<Rigidbody>();
        if (rb && rb->sim_.value.attached && n < skip.size()) skip[n++] = rb->sim_.value.id;
        return rb != nullptr;
    };
    for (const SceneObject* o = ignore; o; o = o->parent())
        if (take(*o)) break;
    const auto below = [&](const SceneObject& o, const auto& self) -> void {
        for (const SceneObject* c : o.children()) {
            take(*c);
            self(*c, self);
        }
    };
    if (ignore) below(*ignore, below);
    return reported(physics_.sphereCast(origin, radius, direction, maxDistance, BodyId{},
                                        std::span<const BodyId>(skip.data(), n)));
}

std::optional<RaycastHit> PhysicsSystem::reported(const std::optional<RayHit>& hit) const {
    if (!hit) return std::nullopt;
    const Collider* c = colliderOfUser(hit->user);
    SceneObject* o = c ? c->reportedObject() : nullptr;
    if (!o) return std::nullopt;
    return RaycastHit{ObjectRef(o), hit->point, hit->distance, hit->normal};
}

Collider* PhysicsSystem::colliderOfUser(std::uint64_t user) const {
    const auto it = std::lower_bound(users_.begin(), users_.end(), user,
                                     [](const auto& e, std::uint64_t u) { return e.first < u; });
    return it != users_.end() && it->first == user ? it->second.get() : nullptr;
}

// ---- trigger notices -------------------------------------------------------------------------

void PhysicsSystem::collectTriggerPairs() {
    objectPairs_.clear();
    const std::vector<TriggerEvent>& events = physics_.triggerEvents();
    if (events.empty()) return;
    auto count = [this](const ObjectRef& t, const ObjectRef& o) -> ObjectPair& {
        for (ObjectPair& p : objectPairs_)
            if (p.triggerObject == t && p.otherObject == o) return p;
        return objectPairs_.emplace_back(ObjectPair{t, o});
    };
    for (const TriggerEvent& e : events) {
        auto it = std::find_if(touching_.begin(), touching_.end(), [&](const TouchingPair& p) {
            return p.trigger == e.trigger && p.other == e.other;
        });
        if (e.kind == TriggerEventKind::Enter) {
            const Collider* trigger = colliderOfUser(e.triggerUser);
            const Collider* other = colliderOfUser(e.otherUser);
            if (!trigger || !other || it != touching_.end()) continue;
            TouchingPair p{e.trigger, e.other, ObjectRef(&trigger->object()),
                           ObjectRef(other->reportedObject())};
            touching_.push_back(p);
            ++count(p.triggerObject, p.otherObject).entered;
        } else if (it != touching_.end()) {
            ObjectPair& pair = count(it->triggerObject, it->otherObject);
            if (e.kind == TriggerEventKind::Stay) {
                ++pair.stayed;
            } else {
                ++pair.left;
                touching_.erase(it);
            }
        }
    }
}

void PhysicsSystem::afterPhysicsStep() {
    // Copies: a notice may hide or destroy objects, which changes the lists.
    const std::vector<ObjectPair> pairs = std::move(objectPairs_);
    objectPairs_.clear();
    for (const ObjectPair& p : pairs) {
        const bool before = p.stayed + p.left > 0, after = p.stayed + p.entered > 0;
        if (!before && !after) continue;
        SceneObject* trigger = p.triggerObject.get();
        SceneObject* other = p.otherObject.get();
        if (!trigger || !other) continue;
        const World::TriggerPhase phase = !before  ? World::TriggerPhase::Enter
                                          : !after ? World::TriggerPhase::Leave
                                                   : World::TriggerPhase::Stay;
        world_.deliverTrigger(*trigger, *other, phase);
    }
}

}  // namespace triform
