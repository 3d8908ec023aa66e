// Sections: Bullet plumbing (groups, callbacks) - slots - world - bodies - colliders - ray
// casts - wheels - the step and its triggers.

#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/programmer_error.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/ray_test.h"
#include "platform/physics/sphere_sweep.h"
#include "platform/physics/wheel_dynamics.h"

namespace triform {

namespace {

// ---- Bullet plumbing ---------------------------------------------------------------------------

// Collision groups and what each meets. Static parts never meet static or kinematic parts;
// triggers only see bodies that can move.
constexpr int kDynamicGroup = 1;
constexpr int kStaticGroup = 2;
constexpr int kKinematicGroup = 4;
constexpr int kTriggerGroup = 8;
constexpr int kSolidGroups = kDynamicGroup | kStaticGroup | kKinematicGroup;
// Bullet pairs two objects only when each one's group is in the other's mask, so a rule has to
// hold on both sides. A trigger (mask 1 | 4 = 5) and static geometry (group 2) fail it, and so do
// two kinematic bodies: group 4 is not in the kinematic mask 1 | 8 = 9.
constexpr int kDynamicMask = kSolidGroups | kTriggerGroup;
constexpr int kStaticMask = kDynamicGroup;
constexpr int kKinematicMask = kDynamicGroup | kTriggerGroup;
constexpr int kTriggerMask = kDynamicGroup | kKinematicGroup;

// What a Bullet collision object stands for (its user index 2); its user index is the slot.
constexpr int kBodyObject = 1;
constexpr int kStaticObject = 2;
constexpr int kTriggerObject = 3;

// The body slot of a collider that has no body, which makes it static geometry with a world-space
// offset.
constexpr std::uint32_t kNoSlot = 0xffffffffu;
// Bullet multiplies the two frictions that meet; each surface gets the root of the wanted 0.6.
const btScalar kSurfaceFriction = std::sqrt(btScalar(0.6));
// Extra reach of an unlimited ray beyond the farthest corner of everything in the world.
constexpr btScalar kRaySlack = 1.0f;

// How far an unlimited cast from `from` need go: nothing lies beyond the box around everything.
btScalar reachOf(btBroadphaseInterface& broadphase, const btVector3& from) {
    // Per axis, takes the side of the box farther from the start; that corner is at least as far
    // away as every other point of the box, also when the start lies outside it. With from.x = 2
    // and a box from -10 to 5, 12 > 3 picks -10.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 farCorner((from.x() - lo.x() > hi.x() - from.x()) ? lo.x() : hi.x(),
                              (from.y() - lo.y() > hi.y() - from.y()) ? lo.y() : hi.y(),
                              (from.z() - lo.z() > hi.z() - from.z()) ? lo.z() : hi.z());
    return from.distance(farCorner) + kRaySlack;
}

// Trigger pairs get no contact points in the step; their exact test runs after it.
void skipTriggerPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                      const btDispatcherInfo& info) {
    // Returning without the default callback means Bullet creates no contact algorithm for the
    // pair. The pair itself stays in the broadphase cache, which is what keeps it in the trigger
    // ghost's overlap list for collectTriggers.
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->getUserIndex2() == kTriggerObject || b->getUserIndex2() == kTriggerObject) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// The nearest solid hit, remembering which compound child it was.
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
    SolidRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* skip)
        : ClosestRayResultCallback(from, to), skip_(skip) {
        // The ray poses as a dynamic body because the static and kinematic masks both accept that
        // group; under another solid group static geometry would reject it. The mask leaves out
        // the trigger group, so triggers are not hit.
        m_collisionFilterGroup = kDynamicGroup;
        m_collisionFilterMask = kSolidGroups;
        // The default convex ray test is off by a hundredth on a large box; wheels need better.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    // A null `skip_` excludes nothing, since the client object of a proxy in this world is the
    // collision object that owns it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != skip_ && ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorld) override {
        // A ray starting inside a shape reports it at its very start; it does not count.
        if (result.m_hitFraction <= 0) return m_closestHitFraction;
        // For a compound the triangle index carries the child index. For a static mesh it is a
        // triangle number, which does no harm, because colliderHit ignores the part for static
        // objects.
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
    }

    int part = -1;

private:
    const btCollisionObject* skip_;
};

// The nearest solid hit of a swept shape, remembering which compound child it was.
struct SolidSweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    // The callback keeps a view of the skip list, not a copy, so the caller's array must outlive
    // it.
    SolidSweepCallback(const btVector3& from, const btVector3& to,
                       std::span<const btCollisionObject* const> skip)
        : ClosestConvexResultCallback(from, to), skip_(skip) {
        m_collisionFilterGroup = kDynamicGroup;
        m_collisionFilterMask = kSolidGroups;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        for (const btCollisionObject* o : skip_)
            if (proxy->m_clientObject == o) return false;
        return ClosestConvexResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorld) override {
        // Unlike the ray callback, this one does not drop hits at fraction zero, so a sweep that
        // starts in contact can report a distance of 0.
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorld);
    }

    int part = -1;

private:
    std::span<const btCollisionObject* const> skip_;
};

// Collects the colliders that truly overlap one trigger: contact points at distance <= 0.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    explicit OverlapCallback(const btCollisionObject* trigger) : trigger_(trigger) {}
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int,
                             int indexA, const btCollisionObjectWrapper* b, int,
                             int indexB) override {
        // Bullet also hands over points that are merely near, with a positive distance; those are
        // not overlaps.
        if (point.getDistance() > 0) return 0;
        // The trigger can arrive on either side of the pair, so the other party is found by
        // comparing objects, and its child index is taken from the same side.
        const bool otherIsB = a->getCollisionObject() == trigger_;
        const btCollisionObjectWrapper* other = otherIsB ? b : a;
        // addCollider stores the collider's slot on each shape and configure stores -1 on a
        // compound. A value of 0 or more thus names the collider directly, and -1 means that the
        // child index has to be looked up.
        const int shapeSlot = other->getCollisionShape()->getUserIndex();
        // Pushed once per contact point, so the same collider can stand in the list several times.
        hits.push_back({shapeSlot, otherIsB ? indexB : indexA});
        return 0;
    }

    struct Hit {
        int shapeSlot;  // collider slot of the shape touched, -1 for a whole compound
        int child;      // compound child index
    };
    std::vector<Hit> hits;

private:
    const btCollisionObject* trigger_;
};

// Wakes the bodies whose bounding boxes meet a box.
struct WakeCallback : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // Triggers and static geometry meet the box too but have nothing to wake. For the others
        // activate(true) also restarts the sleep timer, and it leaves a body with wheels in
        // DISABLE_DEACTIVATION.
        if (object->getUserIndex2() == kBodyObject && !object->isStaticOrKinematicObject()) {
            object->activate(true);
        }
        return true;
    }
};

btTransform translation(Vec3 v) {
    return btTransform(btQuaternion::getIdentity(), toBullet(v));
}

// An exact comparison. A pose that is only close to the default one goes through a compound shape
// in configure, which costs a little more but collides where it should.
bool isIdentity(const Pose& p) {
    return p.position == Vec3{} && p.rotation == Quat{};
}

// NaN, infinite and negative masses all become 0, and a body of mass 0 that is not kinematic is
// static (see isDynamic). So -5 kg gives an immovable body rather than an error.
float validMass(float kg) {
    return std::isfinite(kg) ? std::max(kg, 0.0f) : 0.0f;
}

// NaN has to be caught first, because std::clamp would pass it through. A damping of 1.5 becomes
// 1, and NaN becomes 0.
float clampUnit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// ---- slots -----------------------------------------------------------------------------------

template <class Slot>
std::uint32_t allocateSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& freeSlots) {
    // The slot released last is reused first. Its generation was already raised by releaseSlot, so
    // handles to the former occupant do not match the new one.
    if (!freeSlots.empty()) {
        const std::uint32_t index = freeSlots.back();
        freeSlots.pop_back();
        return index;
    }
    // Growing the vector may move every slot, so pointers and references to slots of this kind
    // must be taken after the call. The Bullet objects sit behind unique_ptr and keep their
    // addresses.
    slots.emplace_back();
    return static_cast<std::uint32_t>(slots.size() - 1);
}

// Empties a slot for reuse and makes the handles to it stale. The vector does not shrink, so
// pointers to other slots stay valid.
template <class Slot>
void releaseSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& freeSlots,
                 std::uint32_t index) {
    const std::uint32_t generation = slots[index].generation + 1;
    // This frees the Bullet objects the slot owns, so they must have left the Bullet world before.
    slots[index] = Slot{};
    // Generation 0 is kept out of use: after 0xffffffff the count wraps to 0 and is set to 1, the
    // value a fresh slot starts with.
    slots[index].generation = generation == 0 ? 1 : generation;
    freeSlots.push_back(index);
}

// The part a handle names, or nullptr. The empty handle quietly names nothing; a handle to a
// removed part is a programmer's mistake (ProgrammerErrors) unless `quiet` (contains()).
template <class Slot, class Id>
Slot* findSlot(std::vector<Slot>& slots, Id id, const char* kind, bool quiet = false) {
    // Both the alive flag and the generation must match. If slot 3 with generation 1 is removed
    // and reused as generation 2, the handle {3, 1} is stale although the slot is alive again. The
    // pointer returned is good only until the next slot of that kind is allocated.
    if (!id) return nullptr;
    Slot* slot = id.index < slots.size() ? &slots[id.index] : nullptr;
    if (slot && slot->alive && slot->generation == id.generation) return slot;
    if (!quiet)
        ProgrammerErrors::report(kind, std::string("physics: a stale ") + kind + " (slot " +
                                           std::to_string(id.index) + ", generation " +
                                           std::to_string(id.generation) +
                                           ") was used; what it named was removed");
    return nullptr;
}

}  // namespace

// ---- world -----------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    struct Body {
        std::uint32_t generation = 1;
        bool alive = false;
        std::unique_ptr<btRigidBody> rigid;
        std::unique_ptr<btCompoundShape> compound;  // when the solid colliders need one
        std::vector<std::uint32_t> colliders;       // every collider, in the order added
        std::vector<std::uint32_t> parts;           // solid colliders in the shape's child order
        std::vector<std::uint32_t> wheels;
        float mass = 0;
        bool kinematic = false;
        bool enabled = true;
        // In the body's own frame. The rigid body is placed at pose * translation(centerOfMass),
        // and origin() undoes that.
        Vec3 centerOfMass;
        bool inWorld = false;
    };
    struct Collider {
        std::uint32_t generation = 1;
        bool alive = false;
        std::uint32_t body = kNoSlot;
        // Relative to the body's origin (not its centre of mass), or the world pose itself when
        // the collider has no body.
        Pose offset;
        bool trigger = false;
        bool enabled = true;
        std::uint64_t user = 0;
        // Referenced by raw pointer from `object`, the body's compound or the rigid body itself,
        // so those must let go of it before it is freed.
        std::unique_ptr<btCollisionShape> shape;
        // meshData points into these two buffers without copying them, so they must not be resized
        // once it exists. Moving the slot is harmless, because a moved vector keeps its buffer.
        std::vector<btScalar> meshVertices;
        std::vector<int> meshIndices;
        std::unique_ptr<btTriangleIndexVertexArray> meshData;
        std::unique_ptr<btCollisionObject> object;  // static geometry, or a trigger's ghost
        bool inWorld = false;                       // `object` is in the Bullet world
    };
    struct Wheel {
        std::uint32_t generation = 1;
        bool alive = false;
        std::uint32_t body = kNoSlot;
        bool enabled = true;
        WheelDynamics dynamics;
        // Written by stepWheels and kept until the next step, so it can outlast the collider it
        // names.
        ColliderId hitCollider;
        std::uint64_t hitUser = 0;
    };

    // Declared so that the Bullet world goes first, while what it points at still exists.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btGhostPairCallback ghostPairs;
    // Bullet needs a shape on every collision object; bodies without an enabled solid collider
    // share this one.
    btEmptyShape emptyShape;
    std::vector<Body> bodies;
    std::vector<Collider> colliders;
    std::vector<Wheel> wheels;
    std::vector<std::uint32_t> freeBodies, freeColliders, freeWheels;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    TriggerTracker triggers;
    // Counted up in placeCollider and down in leaveWorld; at zero collectTriggers skips its box
    // update and its scan.
    std::size_t triggersInWorld = 0;
    std::uint64_t steps = 0;
    // False when no dynamic body rests (wants to sleep, or sleeps): a wake query would wake
    // nothing then (see wakeIn). Bodies start awake and settle only in a step.
    bool mayRest = true;

    Impl() {
        world.setGravity(toBullet(kDefaultGravity));
        world.setForceUpdateAllAabbs(false);  // static parts refresh their boxes when moved
        // Without this callback Bullet would not fill the ghost objects' overlap lists, and
        // collectTriggers would find nothing.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        dispatcher.setNearCallback(skipTriggerPairs);
    }

    ~Impl() {
        // Take everything out while it all still exists.
        for (Collider& c : colliders) leaveWorld(c);
        for (Body& b : bodies) leaveWorld(b);
    }

    // The world's const readers reach the Impl through impl_ as non-const; Bullet's queries
    // (ray tests, bounds) are not const-correct.
    Body* find(BodyId id) { return findSlot(bodies, id, "BodyId"); }
    Collider* find(ColliderId id) { return findSlot(colliders, id, "ColliderId"); }
    Wheel* find(WheelId id) { return findSlot(wheels, id, "WheelId"); }
    // For contains() and removal, where a stale handle is no mistake.
    Body* findQuietly(BodyId id) { return findSlot(bodies, id, "BodyId", true); }
    Collider* findQuietly(ColliderId id) { return findSlot(colliders, id, "ColliderId", true); }
    Wheel* findQuietly(WheelId id) { return findSlot(wheels, id, "WheelId", true); }
    template <class Id>
    bool has(Id id) {
        return findQuietly(id) != nullptr;
    }

    ColliderId idOf(std::uint32_t slot) const { return {slot, colliders[slot].generation}; }
    BodyId bodyIdOf(std::uint32_t slot) const { return {slot, bodies[slot].generation}; }

    // Kinematic wins over mass: a 5 kg kinematic body is not dynamic, but it keeps the 5 and gets
    // it back when setKinematic turns the flag off. Without either the body is static.
    static bool isDynamic(const Body& b) { return !b.kinematic && b.mass > 0; }

    // The body's origin (its rigid body sits at the centre of mass).
    btTransform origin(const Body& b) const {
        // The inverse of the placement in addBody and setPose; without an offset the
        // multiplication is spared. With a centre of mass at (0, -0.5, 0), an unrotated body at y
        // = 1 has its rigid body at y = 0.5, and 0.5 + 0.5 gives 1 again.
        if (b.centerOfMass == Vec3{}) return b.rigid->getWorldTransform();
        return b.rigid->getWorldTransform() * translation(-b.centerOfMass);
    }

    // The box a wake query around `object` covers: its bounds and a little slack.
    static void wakeBox(const btCollisionObject& object, btVector3& lo, btVector3& hi) {
        // Computed from the shape and transform as they are now, not from the box stored in the
        // broadphase, so it is right even before updateSingleAabb has run. The shape must still
        // exist.
        object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
        const btVector3 slack(0.05f, 0.05f, 0.05f);
        lo -= slack;
        hi += slack;
    }

    // Wakes the resting bodies that overlap the box. Only resting ones need it: an awake body
    // that settles is seen resting after that step, before it can fall asleep in the next one.
    void wakeIn(const btVector3& lo, const btVector3& hi) {
        if (!mayRest) return;
        WakeCallback wake;
        broadphase.aabbTest(lo, hi, wake);
    }

    void wakeAround(const btCollisionObject& object) {
        if (!mayRest) return;
        btVector3 lo, hi;
        wakeBox(object, lo, hi);
        wakeIn(lo, hi);
    }

    // After a step: does any dynamic body rest now?
    void noteResting() {
        // Waking a body between steps does not clear the flag; that costs at most a query that
        // finds nothing. The opposite mistake would leave sleepers hanging in the air, so resting
        // states are looked for after each step.
        mayRest = std::any_of(bodies.begin(), bodies.end(), [](const Body& b) {
            if (!b.alive || !b.inWorld || !isDynamic(b)) return false;
            const int state = b.rigid->getActivationState();
            return state == WANTS_DEACTIVATION || state == ISLAND_SLEEPING;
        });
    }

    // -- membership of the Bullet world

    void leaveWorld(Body& b) {
        // Does nothing when the body is already out. The wake query runs before the removal, while
        // box and shape are still there: what slept on this body has to start falling.
        if (!b.inWorld) return;
        wakeAround(*b.rigid);
        world.removeRigidBody(b.rigid.get());
        b.inWorld = false;
    }

    void leaveWorld(Collider& c) {
        if (!c.inWorld) return;
        wakeAround(*c.object);
        world.removeCollisionObject(c.object.get());
        c.inWorld = false;
        // Must mirror the increment in placeCollider, or collectTriggers would skip live triggers
        // or scan for none.
        if (c.trigger) --triggersInWorld;
    }

    // For a body at (10, 0, 0) without rotation and an offset of (0, 1, 0) this gives (10, 1, 0).
    btTransform colliderTransform(const Collider& c) const {
        const btTransform offset = toBullet(c.offset);
        return c.body == kNoSlot ? offset : origin(bodies[c.body]) * offset;
    }

    // Puts a static or trigger collider's object in or out of the world as its flags say.
    void placeCollider(Collider& c) {
        if (!c.object) return;  // solid collider on a body: part of the body's shape
        // A trigger goes out with its body but keeps its own flag, so it comes back when the body
        // does.
        const bool wanted = c.enabled && (c.body == kNoSlot || bodies[c.body].enabled);
        // Set before the object is added, because Bullet computes the object's first bounding box
        // from this transform.
        c.object->setWorldTransform(colliderTransform(c));
        if (wanted && !c.inWorld) {
            if (c.trigger) {
                world.addCollisionObject(c.object.get(), kTriggerGroup, kTriggerMask);
                ++triggersInWorld;
            } else {
                world.addCollisionObject(c.object.get(), kStaticGroup, kStaticMask);
            }
            c.inWorld = true;
            // A sleeping body at this place would not notice the new collider on its own.
            wakeAround(*c.object);
        } else if (!wanted) {
            leaveWorld(c);
        } else {
            // Bullet's own box update passes over sleeping objects, which static colliders are, so
            // a moved one has to be refreshed here.
            world.updateSingleAabb(c.object.get());
            wakeAround(*c.object);
        }
    }

    // Rebuilds a body's shape, mass and flags from its colliders and puts it back in the world.
    void configure(Body& b) {
        // The body has to be out of the world while it changes: Bullet fixes group and mask when
        // it is added and caches pairs made for the old shape. Leaving still reads the old shape
        // for its wake query, so a caller may free a collider's shape only after configure has
        // dropped it.
        leaveWorld(b);
        btRigidBody& rigid = *b.rigid;
        // Child shapes are placed relative to the rigid body, which sits at the centre of mass. An
        // offset of y = 1 with a centre of mass at y = 0.5 puts the child at y = 0.5.
        const btTransform comInverse = translation(-b.centerOfMass);

        b.parts.clear();
        for (std::uint32_t slot : b.colliders) {
            const Collider& c = colliders[slot];
            if (c.enabled && !c.trigger) b.parts.push_back(slot);
        }
        btCollisionShape* shape = &emptyShape;
        b.compound.reset();
        // A lone collider with no offset can be the body's shape directly, sparing the compound.
        // colliderHit and OverlapCallback handle both forms, so a change to this choice has to be
        // made there too.
        if (b.parts.size() == 1 && isIdentity(colliders[b.parts[0]].offset) &&
            b.centerOfMass == Vec3{}) {
            shape = colliders[b.parts[0]].shape.get();
        } else if (!b.parts.empty()) {
            b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
            b.compound->setUserIndex(-1);
            for (std::uint32_t slot : b.parts) {
                const Collider& c = colliders[slot];
                // Children go in exactly in the order of `parts`, which lets colliderHit turn a
                // child index back into a collider.
                b.compound->addChildShape(comInverse * toBullet(c.offset), c.shape.get());
            }
            shape = b.compound.get();
        }
        rigid.setCollisionShape(shape);

        // Only the kinematic flag is handled by hand; setMassProps below sets or clears the static
        // flag from the mass.
        int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rigid.setCollisionFlags(flags);
        if (isDynamic(b)) {
            btVector3 inertia(0, 0, 0);
            if (b.parts.empty()) {
                // btEmptyShape provides no inertia, so a body without solid colliders gets a tenth
                // of its mass on each axis, 1 for 10 kg. An inertia of zero would make Bullet
                // treat it as unable to turn.
                inertia.setValue(0.1f * b.mass, 0.1f * b.mass, 0.1f * b.mass);
            } else {
                shape->calculateLocalInertia(b.mass, inertia);
            }
            rigid.setMassProps(b.mass, inertia);
            // It must be the forced call: setActivationState does not leave DISABLE_DEACTIVATION,
            // so a body that lost its last wheel could never sleep again.
            rigid.forceActivationState(b.wheels.empty() ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        } else {
            // Mass 0 makes Bullet treat the body as immovable; the speeds are cleared so that no
            // leftover velocity enters its contacts. A dynamic body keeps its velocities through a
            // rebuild.
            rigid.setMassProps(0, btVector3(0, 0, 0));
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
            // Static parts sleep: their boxes are refreshed only when they move.
            rigid.forceActivationState(b.kinematic ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        }
        // Brings the world-space inertia in line with the new mass and the present rotation, so
        // that torques do not work with the old values.
        rigid.updateInertiaTensor();
        rigid.setDeactivationTime(0);

        if (b.enabled) {
            const int group = isDynamic(b)  ? kDynamicGroup
                              : b.kinematic ? kKinematicGroup
                                            : kStaticGroup;
            const int mask = isDynamic(b)  ? kDynamicMask
                             : b.kinematic ? kKinematicMask
                                           : kStaticMask;
            world.addRigidBody(&rigid, group, mask);
            b.inWorld = true;
            wakeAround(rigid);
        }
        // The body's triggers are not part of its shape and have to follow its enabled flag
        // themselves; solid colliders return from placeCollider at once.
        for (std::uint32_t slot : b.colliders) placeCollider(colliders[slot]);
    }

    // Which collider of a solid Bullet object a ray or wheel hit.
    std::optional<std::uint32_t> colliderHit(const btCollisionObject& object, int part) const {
        // The user index means different things: a collider slot on a static object, a body slot
        // on a body. User index 2 tells which, and has to be checked before the slot is used.
        const int slot = object.getUserIndex();
        if (object.getUserIndex2() == kStaticObject) return static_cast<std::uint32_t>(slot);
        if (object.getUserIndex2() != kBodyObject) return std::nullopt;
        const Body& b = bodies[static_cast<std::size_t>(slot)];
        if (b.parts.empty()) return std::nullopt;
        if (!b.compound) return b.parts[0];
        // A compound hit without child information (-1) cannot be attributed, so the caller gets
        // no collider rather than a wrong one.
        if (part < 0 || static_cast<std::size_t>(part) >= b.parts.size()) return std::nullopt;
        return b.parts[static_cast<std::size_t>(part)];
    }

    /// What a cast reports of its first hit on `object` (compound child `part`).
    std::optional<RayHit> hitOf(const btCollisionObject& object, int part, float distance,
                                Vec3 point, const btVector3& normal) const {
        const std::optional<std::uint32_t> slot = colliderHit(object, part);
        if (!slot) return std::nullopt;
        const Collider& c = colliders[*slot];
        RayHit result;
        result.collider = idOf(*slot);
        result.user = c.user;
        // Static geometry reports the empty BodyId, which is how a caller tells it from a collider
        // on a body.
        result.body = c.body != kNoSlot ? bodyIdOf(c.body) : BodyId{};
        result.distance = distance;
        result.point = point;
        result.normal = fromBullet(normal).normalized();
        return result;
    }

    void stepWheels();
    void collectTriggers();
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
// A moved-from world holds no Impl; it may only be destroyed or assigned to.
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

void PhysicsWorld::setGravity(Vec3 gravity) {
    impl_->world.setGravity(toBullet(gravity));
    // Bullet's own setGravity passes over sleeping bodies, so every dynamic body is set and woken
    // here. A kinematic or static body that turns dynamic later gets the world's gravity when
    // configure adds it again.
    for (Impl::Body& b : impl_->bodies) {
        if (b.alive && Impl::isDynamic(b)) {
            b.rigid->setGravity(toBullet(gravity));
            b.rigid->activate(true);
        }
    }
}

Vec3 PhysicsWorld::gravity() const {
    return fromBullet(impl_->world.getGravity());
}

std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

const std::vector<TriggerEvent>& PhysicsWorld::triggerEvents() const {
    return impl_->triggers.events();
}

// ---- bodies ----------------------------------------------------------------------------------

BodyId PhysicsWorld::addBody(const BodyDesc& desc) {
    Impl& w = *impl_;
    const std::uint32_t slot = allocateSlot(w.bodies, w.freeBodies);
    Impl::Body& b = w.bodies[slot];
    b.alive = true;
    b.mass = validMass(desc.mass);
    b.kinematic = desc.kinematic;
    b.enabled = desc.enabled;
    b.centerOfMass = desc.centerOfMass;
    // Starts massless with the empty shape; configure below applies the real mass, flags and shape
    // and adds the body to the world.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &w.emptyShape);
    info.m_friction = kSurfaceFriction;
    info.m_restitution = 0;
    info.m_linearDamping = clampUnit(desc.linearDamping);
    info.m_angularDamping = clampUnit(desc.angularDamping);
    b.rigid = std::make_unique<btRigidBody>(info);
    Pose pose = desc.pose;
    pose.rotation = pose.rotation.normalized();
    b.rigid->setWorldTransform(toBullet(pose) * translation(b.centerOfMass));
    // Bullet derives a kinematic body's velocity from the difference between the interpolation
    // transform and the world transform. Left at its default, it would give the body a huge
    // velocity in its first step.
    b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
    // The slot index, not a pointer, leads from a Bullet object back to the Body, because slots
    // move when the vector grows.
    b.rigid->setUserIndex(static_cast<int>(slot));
    b.rigid->setUserIndex2(kBodyObject);
    w.configure(b);
    return {slot, b.generation};
}

void PhysicsWorld::removeBody(BodyId id) {
    Impl& w = *impl_;
    Impl::Body* b = w.findQuietly(id);  // removing twice is harmless
    if (!b) return;
    // Copies: removing a collider or wheel edits the body's lists.
    // The body leaves first, while the shapes it is made of still exist.
    w.leaveWorld(*b);
    // Wheels have no object in the Bullet world, so releasing the slot is enough. The body's own
    // slot goes last, since these loops read its lists.
    for (std::uint32_t slot : b->wheels) releaseSlot(w.wheels, w.freeWheels, slot);
    for (std::uint32_t slot : b->colliders) {
        w.leaveWorld(w.colliders[slot]);
        releaseSlot(w.colliders, w.freeColliders, slot);
    }
    releaseSlot(w.bodies, w.freeBodies, id.index);
}

bool PhysicsWorld::contains(BodyId id) const {
    return impl_->has(id);
}

void PhysicsWorld::setBodyEnabled(BodyId id, bool enabled) {
    Impl::Body* b = impl_->find(id);
    // An unchanged flag returns early, since configure would take the body out, rebuild it and
    // wake its neighbours for nothing.
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    impl_->configure(*b);
}

bool PhysicsWorld::isBodyEnabled(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    return b && b->enabled;
}

void PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Impl::Body* b = impl_->find(id);
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    // Both directions start from rest: a body that was carried along kinematically does not fly on
    // when it becomes dynamic.
    b->rigid->setLinearVelocity(btVector3(0, 0, 0));
    b->rigid->setAngularVelocity(btVector3(0, 0, 0));
    b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
    impl_->configure(*b);
}

bool PhysicsWorld::isKinematic(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    return b && b->kinematic;
}

// Goes through configure even when the value is the same. A change between zero and a positive
// mass turns a static body into a dynamic one or back, which needs another collision group.
void PhysicsWorld::setMass(BodyId id, float kg) {
    Impl::Body* b = impl_->find(id);
    if (!b) return;
    b->mass = validMass(kg);
    impl_->configure(*b);
}

float PhysicsWorld::mass(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    return b ? b->mass : 0.0f;
}

Pose PhysicsWorld::pose(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    return b ? fromBullet(impl_->origin(*b)) : Pose{};
}

// A teleport: nothing is swept between the two places, and a dynamic body keeps its velocities.
void PhysicsWorld::setPose(BodyId id, const Pose& pose) {
    Impl& w = *impl_;
    Impl::Body* b = w.find(id);
    if (!b) return;
    Pose p = pose;
    p.rotation = p.rotation.normalized();
    btRigidBody& rigid = *b->rigid;
    // A static or kinematic body wakes what rested on it where it was and where it is now: in
    // one query when the two places overlap, as they do for a step of a walk.
    const bool wakes = b->inWorld && !Impl::isDynamic(*b) && w.mayRest;
    btVector3 wasLo, wasHi;
    if (wakes) Impl::wakeBox(rigid, wasLo, wasHi);
    rigid.setWorldTransform(toBullet(p) * translation(b->centerOfMass));
    // Keeps the jump from being read as motion: for a kinematic body Bullet would otherwise turn
    // the distance moved into a velocity and fling what it touches.
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    if (b->inWorld) {
        // A sleeping body put down in mid-air would otherwise stay there. The box is refreshed
        // right after, so casts made before the next step find the body at its new place.
        rigid.activate(true);
        w.world.updateSingleAabb(&rigid);
    }
    if (wakes) {
        btVector3 lo, hi;
        Impl::wakeBox(rigid, lo, hi);
        // A platform that moves from x 0..1 to 0.1..1.1 is covered by one query over 0..1.1. After
        // a long jump the places are asked separately, so that bodies in the gap between them are
        // not woken.
        if (TestAabbAgainstAabb2(wasLo, wasHi, lo, hi)) {
            lo.setMin(wasLo);
            hi.setMax(wasHi);
        } else {
            w.wakeIn(wasLo, wasHi);
        }
        w.wakeIn(lo, hi);
    }
    // Only triggers have an object of their own here; solid colliders move with the body's shape.
    for (std::uint32_t slot : b->colliders) {
        Impl::Collider& c = w.colliders[slot];
        if (!c.object) continue;
        c.object->setWorldTransform(w.colliderTransform(c));
        if (c.inWorld) w.world.updateSingleAabb(c.object.get());
    }
}

// The velocity of the centre of mass, which differs from that of the pose's origin when the body
// turns and centerOfMass is not zero.
Vec3 PhysicsWorld::linearVelocity(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    return b ? fromBullet(b->rigid->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::setLinearVelocity(BodyId id, Vec3 velocity) {
    Impl::Body* b = impl_->find(id);
    if (!b || !Impl::isDynamic(*b)) return;
    b->rigid->setLinearVelocity(toBullet(velocity));
    b->rigid->activate(true);
}

Vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const Impl::Body* b = impl_->find(id);
    return b ? fromBullet(b->rigid->getAngularVelocity()) : Vec3{};
}

void PhysicsWorld::setAngularVelocity(BodyId id, Vec3 velocity) {
    Impl::Body* b = impl_->find(id);
    if (!b || !Impl::isDynamic(*b)) return;
    b->rigid->setAngularVelocity(toBullet(velocity));
    b->rigid->activate(true);
}

// Bullet adds up the forces until the next step and clears them after it, so a lasting force has
// to be added before each step. 100 N on 10 kg for one step of 0.02 s adds 0.2 units per second,
// before damping.
void PhysicsWorld::addForce(BodyId id, Vec3 force) {
    Impl::Body* b = impl_->find(id);
    if (!b || !Impl::isDynamic(*b)) return;
    b->rigid->applyCentralForce(toBullet(force));
    b->rigid->activate(true);
}

void PhysicsWorld::addForceAtPoint(BodyId id, Vec3 force, Vec3 point) {
    Impl::Body* b = impl_->find(id);
    if (!b || !Impl::isDynamic(*b)) return;
    // `point` is in world space, while Bullet wants the arm from the centre of mass in world axes.
    // A centre at (0, 1, 0) and a point at (1, 1, 0) give (1, 0, 0).
    b->rigid->applyForce(toBullet(force), toBullet(point) - b->rigid->getCenterOfMassPosition());
    b->rigid->activate(true);
}

void PhysicsWorld::addTorque(BodyId id, Vec3 torque) {
    Impl::Body* b = impl_->find(id);
    if (!b || !Impl::isDynamic(*b)) return;
    b->rigid->applyTorque(toBullet(torque));
    b->rigid->activate(true);
}

// ---- colliders -------------------------------------------------------------------------------

ColliderDesc ColliderDesc::box(Vec3 halfExtents) {
    ColliderDesc d;
    d.shape = ShapeKind::Box;
    d.halfExtents = halfExtents;
    return d;
}

ColliderDesc ColliderDesc::sphere(float radius) {
    ColliderDesc d;
    d.shape = ShapeKind::Sphere;
    d.radius = radius;
    return d;
}

ColliderDesc ColliderDesc::capsule(float radius, float height) {
    ColliderDesc d;
    d.shape = ShapeKind::Capsule;
    d.radius = radius;
    d.height = height;
    return d;
}

ColliderDesc ColliderDesc::mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices) {
    ColliderDesc d;
    d.shape = ShapeKind::Mesh;
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    return d;
}

namespace {

constexpr float kMinSize = 0.001f;

// Negative, zero, NaN and infinite sizes all become 0.001, so no shape is degenerate. An infinite
// size thus becomes the smallest one, not the largest.
float size(float v) {
    return std::isfinite(v) ? std::max(v, kMinSize) : kMinSize;
}

// Bullet reads the arrays without checking them, so an index past the vertices or an incomplete
// triangle has to be refused here.
bool meshIsUsable(const ColliderDesc& desc) {
    if (desc.indices.empty() || desc.indices.size() % 3 != 0) return false;
    return std::all_of(desc.indices.begin(), desc.indices.end(),
                       [&](std::uint32_t i) { return i < desc.vertices.size(); });
}

}  // namespace

ColliderId PhysicsWorld::addCollider(BodyId bodyId, const ColliderDesc& desc) {
    Impl& w = *impl_;
    // An empty body handle asks for static geometry. A stale one is refused with an empty
    // ColliderId instead of quietly making static geometry.
    const bool onBody = static_cast<bool>(bodyId);
    if (onBody && !w.find(bodyId)) return {};
    if (desc.shape == ShapeKind::Mesh && (onBody || desc.trigger || !meshIsUsable(desc))) return {};

    const std::uint32_t slot = allocateSlot(w.colliders, w.freeColliders);
    Impl::Collider& c = w.colliders[slot];
    c.alive = true;
    c.body = onBody ? bodyId.index : kNoSlot;
    c.offset = desc.offset;
    c.offset.rotation = c.offset.rotation.normalized();
    c.trigger = desc.trigger;
    c.enabled = desc.enabled;
    c.user = desc.user;
    switch (desc.shape) {
        case ShapeKind::Box:
            c.shape = std::make_unique<btBoxShape>(btVector3(
                size(desc.halfExtents.x), size(desc.halfExtents.y), size(desc.halfExtents.z)));
            break;
        case ShapeKind::Sphere:
            c.shape = std::make_unique<btSphereShape>(size(desc.radius));
            break;
        case ShapeKind::Capsule: {
            const float radius = size(desc.radius);
            const float height = std::isfinite(desc.height) ? desc.height : 0.0f;
            // `height` is the whole capsule, while Bullet wants the distance between the centres
            // of the caps. Radius 0.5 and height 2 give 1; height 0.6 would give -0.4 and becomes
            // 0, a sphere.
            c.shape = std::make_unique<btCapsuleShape>(radius, std::max(height - 2 * radius, 0.0f));
            break;
        }
        case ShapeKind::Mesh: {
            for (Vec3 v : desc.vertices)
                c.meshVertices.insert(c.meshVertices.end(), {v.x, v.y, v.z});
            c.meshIndices.assign(desc.indices.begin(), desc.indices.end());
            // The buffers must be complete by now: the array keeps pointers into them, and the
            // mesh shape below builds its tree from them in its constructor.
            c.meshData = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(c.meshIndices.size() / 3), c.meshIndices.data(),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(desc.vertices.size()),
                c.meshVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            c.shape = std::make_unique<btBvhTriangleMeshShape>(c.meshData.get(), true);
            break;
        }
    }
    c.shape->setUserIndex(static_cast<int>(slot));

    // A solid collider on a body gets no object; it exists only inside the shape that configure
    // builds. Later code tells the two cases apart by whether `object` is null.
    if (c.trigger || !onBody) {
        c.object =
            c.trigger ? std::make_unique<btGhostObject>() : std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape.get());
        c.object->setFriction(kSurfaceFriction);
        c.object->setUserIndex(static_cast<int>(slot));
        c.object->setUserIndex2(c.trigger ? kTriggerObject : kStaticObject);
        if (c.trigger) {
            c.object->setCollisionFlags(c.object->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Only active objects have their boxes refreshed by updateAabbs, so a trigger that
            // slept would be left behind by its body in collectTriggers.
            c.object->setActivationState(DISABLE_DEACTIVATION);
        } else {
            c.object->setCollisionFlags(c.object->getCollisionFlags() |
                                        btCollisionObject::CF_STATIC_OBJECT);
            c.object->setActivationState(ISLAND_SLEEPING);
        }
    }
    if (onBody) {
        Impl::Body& b = w.bodies[bodyId.index];
        b.colliders.push_back(slot);
        // A trigger adds nothing to the body's shape or mass, so the costly rebuild is needed for
        // solid colliders only.
        if (c.trigger) {
            w.placeCollider(c);
        } else {
            w.configure(b);
        }
    } else {
        w.placeCollider(c);
    }
    return {slot, c.generation};
}

void PhysicsWorld::removeCollider(ColliderId id) {
    Impl& w = *impl_;
    Impl::Collider* c = w.findQuietly(id);  // gone already with its body, or removed twice
    if (!c) return;
    w.leaveWorld(*c);
    const std::uint32_t bodySlot = c->body;
    const bool solidOnBody = bodySlot != kNoSlot && !c->trigger;
    if (bodySlot != kNoSlot) {
        std::vector<std::uint32_t>& list = w.bodies[bodySlot].colliders;
        // The slot is in the list by construction: addCollider enters it, and removeBody releases
        // the colliders together with the body. It has to be gone before configure runs, or the
        // shape would be built in again.
        list.erase(std::find(list.begin(), list.end(), id.index));
    }
    // The body lets go of the shape before it is freed.
    if (solidOnBody) w.configure(w.bodies[bodySlot]);
    releaseSlot(w.colliders, w.freeColliders, id.index);
}

bool PhysicsWorld::contains(ColliderId id) const {
    return impl_->has(id);
}

void PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    Impl& w = *impl_;
    Impl::Collider* c = w.find(id);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    if (c->object) {
        w.placeCollider(*c);
    } else {
        // Without an object the collider is a solid one on a body, so c->body is a valid slot
        // here.
        w.configure(w.bodies[c->body]);
    }
}

bool PhysicsWorld::isColliderEnabled(ColliderId id) const {
    const Impl::Collider* c = impl_->find(id);
    return c && c->enabled;
}

void PhysicsWorld::setColliderOffset(ColliderId id, const Pose& offset) {
    Impl& w = *impl_;
    Impl::Collider* c = w.find(id);
    if (!c) return;
    c->offset = offset;
    c->offset.rotation = c->offset.rotation.normalized();
    if (c->object) {
        if (c->inWorld) w.wakeAround(*c->object);  // what rested on it where it was
        w.placeCollider(*c);
    } else {
        // The offset is baked into the compound, so the whole body is rebuilt, inertia included.
        w.configure(w.bodies[c->body]);
    }
}

Pose PhysicsWorld::colliderPose(ColliderId id) const {
    const Impl::Collider* c = impl_->find(id);
    return c ? fromBullet(impl_->colliderTransform(*c)) : Pose{};
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const Impl::Collider* c = impl_->find(id);
    return c && c->body != kNoSlot ? impl_->bodyIdOf(c->body) : BodyId{};
}

// A stale handle gives 0, the same as a collider whose user value was left at 0.
std::uint64_t PhysicsWorld::colliderUser(ColliderId id) const {
    const Impl::Collider* c = impl_->find(id);
    return c ? c->user : 0;
}

// ---- ray casts -------------------------------------------------------------------------------

std::optional<RayHit> PhysicsWorld::rayCast(Vec3 origin, Vec3 direction, float maxDistance) const {
    Impl& w = *impl_;
    const Vec3 dir = direction.normalized();
    // Written as !(x > 0) so that a NaN distance is refused along with zero and negative ones.
    if (dir == Vec3{} || !(maxDistance > 0)) return std::nullopt;
    const btVector3 from = toBullet(origin);
    // The cap keeps the end point finite for an infinite distance: if the farthest corner is 249
    // units away, the ray is 250 long.
    const btScalar length =
        std::min(static_cast<btScalar>(maxDistance), reachOf(w.broadphase, from));
    const btVector3 to = from + toBullet(dir) * length;

    SolidRayCallback hit(from, to, nullptr);
    rayTest(w.broadphase, from, to, hit);
    if (!hit.hasHit()) return std::nullopt;
    // The fraction refers to the capped length, not to maxDistance. A hit at 0.25 of a 100 unit
    // ray is 25 units away.
    const float distance = hit.m_closestHitFraction * length;
    return w.hitOf(*hit.m_collisionObject, hit.part, distance, origin + dir * distance,
                   hit.m_hitNormalWorld);
}

std::optional<RayHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                               float maxDistance, BodyId skip,
                                               std::span<const BodyId> more) const {
    Impl& w = *impl_;
    const Vec3 dir = direction.normalized();
    if (dir == Vec3{} || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
    std::array<const btCollisionObject*, kMaxSkipped> skipped{};
    std::size_t skips = 0;
    // Empty handles are ignored, stale ones are reported by find, and bodies beyond kMaxSkipped
    // are left out of the list and can therefore be hit.
    const auto passThrough = [&](BodyId id) {
        if (const Impl::Body* b = id ? w.find(id) : nullptr; b && skips < skipped.size())
            skipped[skips++] = b->rigid.get();
    };
    passThrough(skip);
    for (BodyId id : more) passThrough(id);
    const btScalar length =
        std::min(static_cast<btScalar>(maxDistance),
                 reachOf(w.broadphase, toBullet(origin)) + static_cast<btScalar>(radius));
    const btVector3 from = toBullet(origin);
    const btVector3 to = from + toBullet(dir) * length;
    SolidSweepCallback hit(from, to, std::span(skipped.data(), skips));
    sphereSweep(w.broadphase, from, to, static_cast<btScalar>(radius), hit);
    if (!hit.hasHit()) return std::nullopt;
    // The distance is the way of the sphere's centre, while the point is where the surfaces touch,
    // so the point is not origin + direction * distance.
    return w.hitOf(*hit.m_hitCollisionObject, hit.part, hit.m_closestHitFraction * length,
                   fromBullet(hit.m_hitPointWorld), hit.m_hitNormalWorld);
}

// ---- wheels ----------------------------------------------------------------------------------

WheelId PhysicsWorld::addWheel(BodyId bodyId, const WheelSettings& settings) {
    Impl& w = *impl_;
    // Every wheel needs a body: an empty or stale handle gives an empty WheelId.
    if (!w.find(bodyId)) return {};
    const std::uint32_t slot = allocateSlot(w.wheels, w.freeWheels);
    Impl::Wheel& wheel = w.wheels[slot];
    wheel.alive = true;
    wheel.body = bodyId.index;
    wheel.dynamics.setSettings(settings);
    wheel.dynamics.idle();
    Impl::Body& b = w.bodies[bodyId.index];
    b.wheels.push_back(slot);
    if (b.wheels.size() == 1) w.configure(b);  // bodies with wheels stay awake
    return {slot, wheel.generation};
}

void PhysicsWorld::removeWheel(WheelId id) {
    Impl& w = *impl_;
    Impl::Wheel* wheel = w.findQuietly(id);  // gone already with its body, or removed twice
    if (!wheel) return;
    Impl::Body& b = w.bodies[wheel->body];
    b.wheels.erase(std::find(b.wheels.begin(), b.wheels.end(), id.index));
    releaseSlot(w.wheels, w.freeWheels, id.index);
    // Without wheels the body may sleep again; configure switches its activation state back.
    if (b.wheels.empty()) w.configure(b);
}

bool PhysicsWorld::contains(WheelId id) const {
    return impl_->has(id);
}

void PhysicsWorld::setWheelSettings(WheelId id, const WheelSettings& settings) {
    if (Impl::Wheel* wheel = impl_->find(id)) wheel->dynamics.setSettings(settings);
}

WheelSettings PhysicsWorld::wheelSettings(WheelId id) const {
    const Impl::Wheel* wheel = impl_->find(id);
    return wheel ? wheel->dynamics.settings() : WheelSettings{};
}

void PhysicsWorld::setWheelEnabled(WheelId id, bool enabled) {
    // Takes effect in the next stepWheels. A disabled wheel stays in the body's list, so the body
    // is still kept awake.
    if (Impl::Wheel* wheel = impl_->find(id)) wheel->enabled = enabled;
}

bool PhysicsWorld::isWheelEnabled(WheelId id) const {
    const Impl::Wheel* wheel = impl_->find(id);
    return wheel && wheel->enabled;
}

void PhysicsWorld::setMotorTorque(WheelId id, float newtonMetres) {
    // Nothing has to be woken, because a dynamic body with wheels does not fall asleep.
    if (Impl::Wheel* wheel = impl_->find(id)) wheel->dynamics.setMotorTorque(newtonMetres);
}

float PhysicsWorld::motorTorque(WheelId id) const {
    return impl_->find(id) ? impl_->find(id)->dynamics.motorTorque() : 0.0f;
}

void PhysicsWorld::setBrakeTorque(WheelId id, float newtonMetres) {
    if (Impl::Wheel* wheel = impl_->find(id)) wheel->dynamics.setBrakeTorque(newtonMetres);
}

float PhysicsWorld::brakeTorque(WheelId id) const {
    return impl_->find(id) ? impl_->find(id)->dynamics.brakeTorque() : 0.0f;
}

void PhysicsWorld::setSteerAngle(WheelId id, float degrees) {
    if (Impl::Wheel* wheel = impl_->find(id)) wheel->dynamics.setSteerAngle(degrees);
}

float PhysicsWorld::steerAngle(WheelId id) const {
    return impl_->find(id) ? impl_->find(id)->dynamics.steerAngle() : 0.0f;
}

WheelState PhysicsWorld::wheelState(WheelId id) const {
    Impl& w = *impl_;
    const Impl::Wheel* wheel = w.find(id);
    if (!wheel) return {};
    const WheelDynamics& d = wheel->dynamics;
    WheelState s;
    s.grounded = d.grounded();
    // In the air the hit fields keep their defaults, so a reader should check `grounded` first.
    if (s.grounded) {
        s.hitPoint = fromBullet(d.hitPoint());
        s.hitNormal = fromBullet(d.hitNormal());
        s.hitCollider = wheel->hitCollider;
        s.hitUser = wheel->hitUser;
    }
    s.rpm = d.rpm();
    s.forwardSlip = d.forwardSlip();
    s.sidewaysSlip = d.sidewaysSlip();
    s.suspensionLength = d.suspensionLength();
    // Built from the body's origin as it is now, after the step, while the contact data above come
    // from the ray cast before the bodies moved.
    s.pose = fromBullet(d.wheelTransform(w.origin(w.bodies[wheel->body])));
    return s;
}

// ---- the step --------------------------------------------------------------------------------

void PhysicsWorld::Impl::stepWheels() {
    const btScalar g = world.getGravity().length();
    for (Body& b : bodies) {
        if (!b.alive || b.wheels.empty()) continue;
        // Only enabled wheels are counted; the number goes to each wheel's step together with the
        // strength of gravity.
        const auto working = std::count_if(b.wheels.begin(), b.wheels.end(),
                                           [&](std::uint32_t s) { return wheels[s].enabled; });
        const bool moves = b.enabled && isDynamic(b) && working > 0;
        // One origin serves all wheels of the body. Where no wheel is going to cast, the matrix
        // work is skipped and the identity is not used.
        const btTransform bodyOrigin = !moves                     ? btTransform::getIdentity()
                                       : b.centerOfMass == Vec3{} ? b.rigid->getWorldTransform()
                                                                  : origin(b);
        for (std::uint32_t slot : b.wheels) {
            Wheel& wheel = wheels[slot];
            // Cleared first, so that a wheel that is idle or finds no ground does not keep the
            // collider of the step before.
            wheel.hitCollider = {};
            wheel.hitUser = 0;
            if (!moves || !wheel.enabled) {
                wheel.dynamics.idle();
                continue;
            }
            const WheelRay ray = wheel.dynamics.ray(bodyOrigin);
            // The wheel's own body is passed through; otherwise the ray could end on the chassis
            // it hangs from.
            SolidRayCallback hit(ray.from, ray.to, b.rigid.get());
            rayTest(broadphase, ray.from, ray.to, hit);
            // Stays null for static geometry, whose objects are no rigid bodies. For a body the
            // user index is its slot.
            btRigidBody* ground = nullptr;
            if (hit.hasHit()) {
                const btCollisionObject& object = *hit.m_collisionObject;
                if (object.getUserIndex2() == kBodyObject) {
                    ground = bodies[static_cast<std::size_t>(object.getUserIndex())].rigid.get();
                }
                if (const std::optional<std::uint32_t> part = colliderHit(object, hit.part)) {
                    wheel.hitCollider = idOf(*part);
                    wheel.hitUser = colliders[*part].user;
                }
            }
            const WheelContact contact = WheelContact::from(hit, ground);
            wheel.dynamics.step(bodyOrigin, *b.rigid, contact, static_cast<int>(working), g, kStep);
        }
    }
}

void PhysicsWorld::Impl::collectTriggers() {
    // begin and finish run even when no trigger is in the world, so that such a step still counts
    // as one without overlaps.
    triggers.begin();
    if (triggersInWorld > 0) {
        // Triggers follow their bodies; then every box is brought up to the poses after the step.
        for (Collider& c : colliders) {
            if (c.inWorld && c.trigger && c.body != kNoSlot) {
                c.object->setWorldTransform(colliderTransform(c));
            }
        }
        // Bullet finds its pairs before it moves the bodies, so the ghosts' lists lag behind by
        // one step. Refreshing boxes and pairs here brings them up to the poses just reached.
        world.updateAabbs();
        world.computeOverlappingPairs();
        for (std::uint32_t slot = 0; slot < colliders.size(); ++slot) {
            Collider& t = colliders[slot];
            if (!t.inWorld || !t.trigger) continue;
            btGhostObject* ghost = btGhostObject::upcast(t.object.get());
            for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
                btCollisionObject* other = ghost->getOverlappingObject(i);
                // The ghost's list comes from bounding boxes alone and is a first selection;
                // contactPairTest below decides on the real shapes.
                if (other->getUserIndex2() != kBodyObject) continue;
                const auto bodySlot = static_cast<std::uint32_t>(other->getUserIndex());
                // A trigger does not notice the colliders of the body it is mounted on.
                if (bodySlot == t.body) continue;
                OverlapCallback overlap(ghost);
                world.contactPairTest(ghost, other, overlap);
                for (const OverlapCallback::Hit& h : overlap.hits) {
                    std::optional<std::uint32_t> touched;
                    // A lone shape carries its collider slot itself; a compound carries -1, and
                    // the child index leads to the collider through the body's `parts`.
                    if (h.shapeSlot >= 0) {
                        touched = static_cast<std::uint32_t>(h.shapeSlot);
                    } else {
                        touched = colliderHit(*other, h.child);
                    }
                    if (touched)
                        triggers.add(idOf(slot), t.user, idOf(*touched), colliders[*touched].user);
                }
            }
        }
    }
    triggers.finish();
}

void PhysicsWorld::step() {
    Impl& w = *impl_;
    // The wheels go first, so their rays see the poses of the previous step and whatever they do
    // to the body counts in this one.
    w.stepWheels();
    // With 0 as the number of substeps Bullet advances once by exactly kStep, without its time
    // accumulator and without interpolated poses.
    w.world.stepSimulation(kStep, 0, kStep);
    w.noteResting();
    ++w.steps;
    // Comes last because it needs the poses this step produced; triggerEvents then holds the
    // outcome until the next step.
    w.collectTriggers();
}

}  // namespace triform
