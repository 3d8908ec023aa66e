#pragma once
// PhysicsSystem: the world's physics. It owns a PhysicsWorld and keeps it in step with the
// scene's Rigidbody, BoxCollider, SphereCollider, CapsuleCollider and WheelCollider components.
//
// Rules, in one place (the component headers refer here):
// - A component takes part while it is enabled and its object is active in the hierarchy.
//   Hiding an object takes its bodies, colliders and wheels out of the simulation (no contacts,
//   no trigger notices, no ray hits); showing it brings them back where the object stands then.
// - Membership: a collider or wheel belongs to the nearest Rigidbody on its object or an
//   ancestor, whether that component is enabled or not (a disabled Rigidbody takes its
//   colliders out with it). A collider with no Rigidbody above it is static level geometry; it
//   may still be moved by its transform.
// - Each physics step (physicsStep, once per fixed step, after the physics-step callbacks):
//   1. Sync: new and changed fields are applied; a body, static collider or wheel whose
//      object's transform (or an ancestor's) was written by anyone else since the system last
//      looked is moved there (a teleport); colliders and wheels follow changes of their
//      objects' transforms below their body. Colliders and wheels report their own changes:
//      their setters (and the class registry's writes) put them on a list, and their objects'
//      transforms report moves through the world's TransformClock (the system's own write-backs
//      are quiet), so a step looks only at the parts that changed. Bodies are few and are
//      written back anyway: their fields and transforms are compared each step.
//   2. Exactly one PhysicsWorld step (PhysicsWorld::kStep, 0.02 s).
//   3. Every dynamic body's pose is written to its object's world pose; wheel readouts are
//      taken. A body whose pose turned NaN or infinite, or past 1e7 units (values the scene-file
//      bounds let through, a force from code) is put back at its object's last pose, at rest, with
//      one "log-error" line per body.
//   Then afterPhysicsStep delivers trigger notices through World::deliverTrigger.
// - Trigger notices go to the trigger collider's object. The other party is the object of the
//   overlapping collider's body (its Rigidbody's object), so a car made of several colliders
//   enters once: enter when the first of its colliders starts to overlap one of the object's
//   triggers, stay in each step while any does, leave in the step after the last stopped
//   (because it moved, was hidden, disabled or destroyed). Notices come in the PhysicsWorld's
//   order (by trigger collider, then the other collider); a party destroyed meanwhile gets
//   none. Static geometry never enters a trigger.
// - Ray casts (raycast below) sync first, so they see transforms as they stand, and report the
//   first solid collider's reported object: its body's object, or its own for static geometry.
// - Sizes follow the objects' world scale; a body object's scale is looked at again when its
//   transform is written by someone else (the system's own write-backs do not change it).
// - Body, collider and wheel handles live in the components; copies (World::instantiate) join
//   the simulation on their own.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/math.h"
#include "platform/physics/physics_classes.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/handle.h"
#include "platform/scene/world.h"

namespace triform {

class Collider;
class Rigidbody;
class WheelCollider;

/// The first solid collider a ray meets.
struct RaycastHit {
    ObjectRef object;  ///< the collider's body's object, or the collider's own for static geometry
    Vec3 point;        ///< world space
    float distance;    ///< from the ray's origin, units
    Vec3 normal;       ///< unit, facing the ray
};

/// The first solid collider along the ray from `origin` in `direction` (need not be unit) within
/// `maxDistance` units (infinity: no limit); triggers are not seen. A world without a
/// PhysicsSystem gets one here.
std::optional<RaycastHit> raycast(World& world, Vec3 origin, Vec3 direction, float maxDistance);

/// The first solid collider that a sphere of `radius` units meets when swept from `origin` in
/// `direction` up to `maxDistance` units; `distance` is how far its centre got. The colliders of
/// `ignore`'s body (the nearest Rigidbody on it or above it) and of the bodies below it (up to
/// PhysicsWorld::kMaxSkipped in all; null: none) are passed through, so a camera can look for
/// what stands between it and the player. A world without a PhysicsSystem gets one here.
std::optional<RaycastHit> sphereCast(World& world, Vec3 origin, float radius, Vec3 direction,
                                     float maxDistance, const SceneObject* ignore);

class PhysicsSystem : public WorldSystem {
public:
    /// A system for `world` (which must outlive it); takes in the physics components that are
    /// already live there.
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// The world's system, added to it if it has none. Valid while the world lives.
    static PhysicsSystem& of(World& world);

    /// Sync, one PhysicsWorld step, write-back (see the rules above). `dt` is the world's fixed
    /// step; the PhysicsWorld always advances by its own kStep.
    void physicsStep(double dt) override;
    /// Delivers the trigger notices of the last step.
    void afterPhysicsStep() override;

    /// Brings the PhysicsWorld up to the scene's components and transforms now (step 1).
    void sync();
    /// The ray cast of the free function raycast().
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance);
    /// The sweep of the free function sphereCast().
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction,
                                         float maxDistance, const SceneObject* ignore);

    /// The simulation. Valid while the system lives; its bodies belong to the components.
    PhysicsWorld& physicsWorld() { return physics_; }
    const PhysicsWorld& physicsWorld() const { return physics_; }
    /// Counts, for tests and diagnostics: bodies made, live colliders, live wheels.
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t wheelCount() const { return wheels_.size(); }

    // Called by the components only.
    void attach(Rigidbody& body);
    void detach(Rigidbody& body);
    void forget(Rigidbody& body);
    void attach(Collider& collider);
    void detach(Collider& collider);
    void forget(Collider& collider);
    void attach(WheelCollider& wheel);
    void detach(WheelCollider& wheel);
    void forget(WheelCollider& wheel);
    /// Puts an attached part on the list of parts the next sync looks at.
    void queue(Collider& collider);
    void queue(WheelCollider& wheel);

private:
    /// A (trigger collider, other collider) pair overlapping now, with the objects it reports.
    struct TouchingPair {
        ColliderId trigger, other;
        ObjectRef triggerObject, otherObject;
    };
    /// One step's count of collider pairs per (trigger object, other object).
    struct ObjectPair {
        ObjectRef triggerObject, otherObject;
        int entered = 0, stayed = 0, left = 0;
    };

    /// The parts on one object whose transform reports its moves (id: index + 1).
    struct Watch {
        ObjectRef object;
        std::vector<Ref<Collider>> colliders;
        std::vector<Ref<WheelCollider>> wheels;
    };

    template <class Part>
    void watch(Part& part, std::vector<Ref<Part>> Watch::*list);
    template <class Part>
    void unwatch(Part& part, std::vector<Ref<Part>> Watch::*list);
    /// Queues the parts whose objects reported a move.
    void takeMoves();
    /// Looks at the queued parts (every part after a membership change), in attach order.
    void syncParts();
    /// sync(), keeping the list of moving bodies for the step.
    void syncForStep();
    BodyId ensureBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void syncBody(Rigidbody& body);
    void syncCollider(Collider& collider);
    void addColliderToWorld(Collider& collider);
    /// `look`: the settings and the mount too, not only the inputs.
    void syncWheel(WheelCollider& wheel, bool look);
    void writeBack();
    static bool finitePose(const Pose& p);
    /// Puts a body whose pose turned NaN or infinite (or past 1e7 units) back at its object's pose,
    /// at rest; logs it once per body.
    void resetNonFinite(Rigidbody& rb);
    Pose colliderOffset(const Collider& collider, Vec3 scale) const;
    Pose wheelMount(const WheelCollider& wheel) const;
    Collider* colliderOfUser(std::uint64_t user) const;
    /// Maps a hit of the PhysicsWorld to the scene's object.
    std::optional<RaycastHit> reported(const std::optional<RayHit>& hit) const;
    void collectTriggerPairs();
    // Removals from the PhysicsWorld, counted (see present).
    void dropBody(BodyId id);
    void dropCollider(ColliderId id);
    void dropWheel(WheelId id);
    /// True when `id` is still in the PhysicsWorld; `confirmed` keeps the removal count at
    /// which it was last found.
    template <class Id>
    bool present(Id id, std::uint64_t& confirmed) const;

    World& world_;
    TransformClock& clock_;  // world_'s
    PhysicsWorld physics_;
    std::vector<Ref<Rigidbody>> bodies_;  // every Rigidbody with a body, in the order made
    // The attached dynamic bodies the last sync saw, for the step that follows it; no game code
    // runs in between, so they stay valid until the write-back, which empties the list.
    std::vector<Rigidbody*> moving_;
    std::vector<Ref<Collider>> colliders_;    // live colliders, in the order they attached
    std::vector<Ref<WheelCollider>> wheels_;  // live wheels, in the order they attached
    std::vector<std::pair<std::uint64_t, Ref<Collider>>> users_;  // sorted by user id
    // Parts to look at in the next sync (see queue()), with their attach order.
    std::vector<std::pair<std::uint64_t, Ref<Collider>>> queuedColliders_;
    std::vector<std::pair<std::uint64_t, Ref<WheelCollider>>> queuedWheels_;
    std::vector<Watch> watches_;
    std::vector<std::uint32_t> freeWatches_;  // ids of empty entries
    std::uint64_t nextOrder_ = 1;             // attach order of parts
    std::uint64_t nextUser_ = 1;
    bool membershipDirty_ = true;
    std::uint64_t removals_ = 0;
    std::vector<TouchingPair> touching_;
    std::vector<ObjectPair> objectPairs_;
};

}  // namespace triform
