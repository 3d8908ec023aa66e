#pragma once
// The physics world on Bullet: rigid bodies, their colliders, static level geometry, trigger
// volumes, ray casts and wheel colliders. It knows no scene objects: the scene layer keeps the
// handles and maps hits and trigger events back to its objects through each collider's user id.
//
// Rules, in one place:
// - Units: lengths in units (metres), masses kg, times seconds of game time, forces N, torques
//   N·m, velocities units/s, angular velocities rad/s, angles in degrees. y up, z forward, x right.
// - step() advances exactly one fixed step of kStep seconds; the frame loop calls it as often as
//   the game time owes. A step: each wheel casts its suspension ray and puts its suspension and
//   tyre forces on its body (poses at the step's start); then gravity, the forces added since
//   the last step, contacts and motion; then the trigger overlaps at the poses after the step,
//   which triggerEvents() lists until the next step. Forces act in the next step only.
// - Bodies: mass > 0 is dynamic; kinematic bodies are moved only by setPose (gravity, forces and
//   contacts do not move them; dynamic bodies bump into them); mass 0 and not kinematic is
//   static. The kinematic flag can change at any time (velocities start at 0 then). A body's
//   pose is its origin; its centre of mass sits at BodyDesc::centerOfMass from there. setPose
//   teleports: a dynamic body keeps its velocity, a kinematic one has none.
// - Resting bodies fall asleep and wake when teleported, pushed, given a velocity or a force, or
//   when something near them moves, is removed or disabled. Bodies with wheels never sleep.
// - A disabled body takes no part: no gravity, contacts, trigger overlaps or ray hits, and its
//   wheels idle. It keeps its pose and velocity for when it is enabled again. A disabled collider
//   likewise has no contacts, trigger overlaps or ray hits; a disabled wheel puts no force.
// - Colliders: on a body, the offset is the collider's pose relative to the body's origin;
//   without a body it is static level geometry and the offset is its world pose. Triangle meshes
//   are static geometry only. Surfaces meet with friction 0.6 and no bounce. A dynamic body's
//   rotational inertia is that of its one solid collider, or of the bounding box of several (a
//   body without any turns like a ball of radius 0.5).
// - Triggers report the colliders of dynamic and kinematic bodies whose shapes truly overlap
//   them (touching counts; close bounding boxes do not), never static geometry, other triggers or
//   colliders of their own body. Box corners are rounded by Bullet's 0.04-unit margin. A pair
//   that stops overlapping, because it moved, was disabled or removed, leaves at the next step.
// - Ray casts and wheels see enabled solid colliders only, never triggers. A ray that starts
//   inside a collider does not see that collider.
// - Calls with the handle of a removed part do nothing and read as zero, false or nothing, and
//   are a programmer's mistake (ProgrammerErrors: they stop debug and sanitizer builds, release
//   builds say so once); contains() and the remove calls take such a handle quietly (a body's
//   removal takes its colliders and wheels with it). The empty handle quietly names nothing.
//   Out-of-range numbers are clamped to the nearest sensible one.
// - The same calls in the same order give the same poses, bit for bit.
// - Not thread-safe; one thread (the engine's main thread) uses a world.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/base/math.h"
#include "platform/physics/physics_handle.h"
#include "platform/physics/pose.h"
#include "platform/physics/trigger_tracker.h"
#include "platform/physics/wheel_settings.h"

namespace triform {

struct BodyDesc {
    Pose pose;
    float mass = 1.0f;  ///< kg; 0 with kinematic false makes a static body
    bool kinematic = false;
    bool enabled = true;
    Vec3 centerOfMass;             ///< from the origin, in the body's own axes, units
    float linearDamping = 0.0f;    ///< share of the velocity lost per second, 0..1
    float angularDamping = 0.05f;  ///< share of the spin lost per second, 0..1
};

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

struct ColliderDesc {
    ShapeKind shape = ShapeKind::Box;
    Vec3 halfExtents{0.5f, 0.5f, 0.5f};  ///< box, units
    float radius = 0.5f;                 ///< sphere and capsule, units
    float height = 2.0f;         ///< capsule, end to end along its y axis (at least 2 radii)
    std::vector<Vec3> vertices;  ///< mesh, in the collider's own space
    std::vector<std::uint32_t> indices;  ///< mesh, three per triangle
    Pose offset;                         ///< see the rules above
    bool trigger = false;                ///< box, sphere and capsule only
    bool enabled = true;
    std::uint64_t user = 0;  ///< the caller's id for this collider, reported with hits and events

    /// A box of the given half sizes, units.
    static ColliderDesc box(Vec3 halfExtents);
    /// A sphere of `radius` units.
    static ColliderDesc sphere(float radius);
    /// A capsule along y: `height` units end to end, `radius` units thick.
    static ColliderDesc capsule(float radius, float height);
    /// A triangle mesh (static geometry only): vertices and three indices per triangle.
    static ColliderDesc mesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);
};

/// The first solid collider a ray meets.
struct RayHit {
    ColliderId collider;
    std::uint64_t user = 0;  ///< the collider's user id
    BodyId body;             ///< its body; empty for static geometry
    Vec3 point;              ///< world space
    Vec3 normal;             ///< unit, facing the ray
    float distance = 0;      ///< from the ray's origin, units
};

/// What a wheel found in the last step.
struct WheelState {
    bool grounded = false;
    Vec3 hitPoint;           ///< world space, when grounded
    Vec3 hitNormal;          ///< unit, when grounded
    ColliderId hitCollider;  ///< the collider under the wheel, when grounded
    std::uint64_t hitUser = 0;
    float rpm = 0;           ///< spin, revolutions per minute (positive rolls forward)
    float forwardSlip = 0;   ///< slip along the rolling direction (positive: wheel spins faster)
    float sidewaysSlip = 0;  ///< slip across (positive: sliding to the wheel's right)
    float suspensionLength = 0;  ///< wheel centre below its mount point, units
    Pose pose;  ///< the wheel in world space for drawing: centre, steering and spin
};

class PhysicsWorld {
public:
    /// The fixed step, seconds of game time.
    static constexpr float kStep = 0.02f;
    /// Gravity of a new world, units/s².
    static constexpr Vec3 kDefaultGravity{0.0f, -9.81f, 0.0f};
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Gravity in units/s²; wakes every body when it changes.
    void setGravity(Vec3 gravity);
    Vec3 gravity() const;

    /// Advances the world by one kStep (see the rules above).
    void step();
    /// Steps taken since the world was made.
    std::uint64_t stepCount() const;
    /// Trigger enters, stays and leaves of the last step, ordered by trigger, then the other
    /// collider. Valid until the next step.
    const std::vector<TriggerEvent>& triggerEvents() const;

    /// Adds a body without colliders. Never fails.
    BodyId addBody(const BodyDesc& desc);
    /// Removes a body with its colliders and wheels; their handles read as gone from now on.
    void removeBody(BodyId body);
    /// True while `body` names a body of this world.
    bool contains(BodyId body) const;
    /// Enables or disables the body (see the rules above).
    void setBodyEnabled(BodyId body, bool enabled);
    bool isBodyEnabled(BodyId body) const;
    /// Makes the body kinematic (true) or dynamic, static when its mass is 0 (false).
    void setKinematic(BodyId body, bool kinematic);
    bool isKinematic(BodyId body) const;
    /// Sets the mass in kg (0 or less makes a non-kinematic body static); wakes the body.
    void setMass(BodyId body, float kg);
    /// Mass in kg (0 for a static body; a kinematic body keeps the mass it will have when dynamic).
    float mass(BodyId body) const;
    /// The body's origin in world space.
    Pose pose(BodyId body) const;
    /// Teleports the body's origin to `pose`.
    void setPose(BodyId body, const Pose& pose);
    /// Velocity of the centre of mass, units/s (0 for static and kinematic bodies).
    Vec3 linearVelocity(BodyId body) const;
    /// Sets the velocity of a dynamic body's centre of mass, units/s.
    void setLinearVelocity(BodyId body, Vec3 velocity);
    /// Spin, rad/s about each world axis.
    Vec3 angularVelocity(BodyId body) const;
    /// Sets a dynamic body's spin, rad/s about each world axis.
    void setAngularVelocity(BodyId body, Vec3 velocity);
    /// Adds a force at the centre of mass for the next step, N.
    void addForce(BodyId body, Vec3 force);
    /// Adds a force at a world point for the next step, N.
    void addForceAtPoint(BodyId body, Vec3 force, Vec3 point);
    /// Adds a torque for the next step, N·m about each world axis.
    void addTorque(BodyId body, Vec3 torque);

    /// Adds a collider to `body`, or static geometry when `body` is empty. Returns the empty
    /// handle when the data makes no collider: a stale body, a mesh on a body or as a trigger, a
    /// mesh with no triangle or an index out of range.
    ColliderId addCollider(BodyId body, const ColliderDesc& desc);
    /// Removes a collider; its handle reads as gone from now on.
    void removeCollider(ColliderId collider);
    /// True while `collider` names a collider of this world.
    bool contains(ColliderId collider) const;
    /// Enables or disables the collider (see the rules above).
    void setColliderEnabled(ColliderId collider, bool enabled);
    bool isColliderEnabled(ColliderId collider) const;
    /// Moves the collider: its pose on its body, or its world pose as static geometry.
    void setColliderOffset(ColliderId collider, const Pose& offset);
    /// The collider's pose in world space.
    Pose colliderPose(ColliderId collider) const;
    /// The collider's body; empty for static geometry.
    BodyId colliderBody(ColliderId collider) const;
    /// The user id given when the collider was added.
    std::uint64_t colliderUser(ColliderId collider) const;

    /// The first solid collider along the ray from `origin` in `direction` (need not be unit),
    /// within `maxDistance` units (kInfinity for no limit). Nothing for a zero direction.
    std::optional<RayHit> rayCast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity) const;
    /// The first solid collider that a sphere of `radius` units meets when swept from `origin`
    /// in `direction` (need not be unit) up to `maxDistance` units: `distance` is how far its
    /// centre got, `point` where it touched. The colliders of `skip` (a body; empty: none) are
    /// passed through, and those of the bodies in `more` (up to kMaxSkipped in all). Nothing for
    /// a zero direction, distance or radius.
    std::optional<RayHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                     BodyId skip = {}, std::span<const BodyId> more = {}) const;
    /// The most bodies a sphere cast passes through.
    static constexpr std::size_t kMaxSkipped = 8;

    /// Adds a wheel collider to a body; it acts while the body is enabled and dynamic, and idles
    /// otherwise. Empty handle for a stale body.
    WheelId addWheel(BodyId body, const WheelSettings& settings);
    /// Removes a wheel; its handle reads as gone from now on.
    void removeWheel(WheelId wheel);
    /// True while `wheel` names a wheel of this world.
    bool contains(WheelId wheel) const;
    /// Replaces the wheel's settings (out-of-range values clamped); its spin is kept.
    void setWheelSettings(WheelId wheel, const WheelSettings& settings);
    /// The settings as clamped; the defaults for a stale handle.
    WheelSettings wheelSettings(WheelId wheel) const;
    /// Enables or disables the wheel.
    void setWheelEnabled(WheelId wheel, bool enabled);
    bool isWheelEnabled(WheelId wheel) const;
    /// Drive torque on the axle, N·m (negative drives backwards); kept until changed.
    void setMotorTorque(WheelId wheel, float newtonMetres);
    float motorTorque(WheelId wheel) const;
    /// Brake torque, N·m (negative counts as 0); kept until changed.
    void setBrakeTorque(WheelId wheel, float newtonMetres);
    float brakeTorque(WheelId wheel) const;
    /// Steering angle about the mount's y axis, degrees (positive turns right).
    void setSteerAngle(WheelId wheel, float degrees);
    float steerAngle(WheelId wheel) const;
    /// What the wheel found in the last step, with its pose for drawing at the body's current pose.
    WheelState wheelState(WheelId wheel) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace triform
