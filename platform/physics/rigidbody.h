#pragma once
// Rigidbody: makes its object a body of the world's PhysicsSystem. Colliders on the object and
// on its descendants (down to the next Rigidbody) are the body's shape. See physics_system.h
// for the rules that hold for every physics component.
//
// - Fields may be written at any time (scene files, scenarios, code); the system applies them
//   at its next step (or ray cast). setKinematic applies at once.
// - A dynamic body (mass > 0, not kinematic) moves its object: after each step the system
//   writes the body's pose to the object's world pose. Any other write to the object's
//   transform, or to an ancestor's, teleports the body there (it keeps its velocity).
// - A kinematic body follows its object's transform and is not moved by gravity, forces or
//   contacts; dynamic bodies bump into it.
// - Disabling the component (or hiding its object) takes the body and its colliders out of the
//   simulation; it keeps its velocity for when it comes back.
// - velocity and the force calls act on the simulation: without a PhysicsSystem, or while the
//   body takes no part, they read zero and do nothing.

#include "platform/base/math.h"
#include "platform/physics/physics_handle.h"
#include "platform/physics/runtime_state.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;
class PhysicsSystem;

class Rigidbody : public Component {
public:
    /// kg; 0 or less with isKinematic false makes the body static.
    float mass = 1.0f;
    /// True: moved only by its transform (see above).
    bool isKinematic = false;
    /// False: gravity does not pull this body.
    bool useGravity = true;
    /// Linear drag per second: the velocity shrinks by the factor exp(-drag) each second.
    float drag = 0.0f;
    /// Angular drag per second, the same way for the spin.
    float angularDrag = 0.05f;
    /// The centre of mass in the object's own axes, units from its origin.
    Vec3 centerOfMass;

    /// Sets isKinematic and applies it to the simulation at once (velocities start at 0).
    void setKinematic(bool kinematic);
    /// Velocity of the centre of mass, units/s (0 while not simulated or not dynamic).
    Vec3 velocity() const;
    /// Sets a dynamic body's velocity, units/s.
    void setVelocity(Vec3 unitsPerSecond);
    /// Spin, rad/s about each world axis.
    Vec3 angularVelocity() const;
    /// Sets a dynamic body's spin, rad/s about each world axis.
    void setAngularVelocity(Vec3 radiansPerSecond);
    /// Adds a force through the centre of mass for the next step, N.
    void addForce(Vec3 newtons);
    /// Adds a force at a world point for the next step, N.
    void addForceAtPosition(Vec3 newtons, Vec3 worldPoint);
    /// Adds a torque for the next step, N·m about each world axis.
    void addTorque(Vec3 newtonMetres);
    /// True while the body takes part in the simulation (a system exists, component enabled,
    /// object active in the hierarchy, and the system has taken it in).
    bool isSimulated() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(ClassBuilder<Rigidbody>& c);

private:
    friend class PhysicsSystem;

    /// What the system last gave the PhysicsWorld, to spot field changes.
    struct State {
        BodyId id;
        bool attached = false;        // enabled on an active object, known to the system
        bool listed = false;          // in the system's body list
        std::uint64_t worldSeen = 0;  // the object's Transform::worldVersion, last seen
        std::uint64_t teleports = 0;  // moves by others' writes, counted
        float mass = 0;
        bool kinematic = false;
        float drag = 0, angularDrag = 0;
        Vec3 centerOfMass;
        bool resetLogged = false;  // a non-finite reset was logged (once per body)
    };

    PhysicsSystem* system() const;

    RuntimeState<State> sim_;
};

}  // namespace triform
