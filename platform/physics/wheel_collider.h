#pragma once
// WheelCollider: a wheel of the nearest Rigidbody on its object or an ancestor, simulated by the
// PhysicsWorld's wheel model (suspension spring, two-segment tyre curves; see wheel_settings.h
// and friction_curve.h). Without such a body it does nothing.
//
// - The mount point is `center` in the object's local space: the wheel's centre with the
//   suspension fully compressed; it hangs down the object's -y axis by up to
//   suspensionDistance. The object's z axis is the rolling direction before steering.
// - Settings and the three inputs (motorTorque, brakeTorque, steerAngle) may be written at any
//   time; the system applies them at its next step. Sizes do not scale with the object.
// - The readouts (state(), isGrounded(), rpm()) are those of the last step; zero while the
//   wheel takes no part.

#include "platform/base/math.h"
#include "platform/physics/friction_curve.h"
#include "platform/physics/physics_handle.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/runtime_state.h"
#include "platform/physics/wheel_settings.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;
class PhysicsSystem;
class Rigidbody;

class WheelCollider : public Component {
public:
    /// The mount point in the object's local space, units.
    Vec3 center;
    /// Units.
    float radius = 0.5f;
    /// kg.
    float mass = 20.0f;
    /// Spin damping, N·m per rad/s.
    float wheelDampingRate = 0.25f;
    /// Suspension travel, units.
    float suspensionDistance = 0.3f;
    /// The suspension spring (see SuspensionSpring): N per unit, N per unit/s, rest point 0..1.
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
    /// The forward tyre curve (see FrictionCurve).
    float forwardExtremumSlip = 0.4f;
    float forwardExtremumValue = 1.0f;
    float forwardAsymptoteSlip = 0.8f;
    float forwardAsymptoteValue = 0.5f;
    float forwardStiffness = 1.0f;
    /// The sideways tyre curve.
    float sidewaysExtremumSlip = 0.2f;
    float sidewaysExtremumValue = 1.0f;
    float sidewaysAsymptoteSlip = 0.5f;
    float sidewaysAsymptoteValue = 0.75f;
    float sidewaysStiffness = 1.0f;
    /// Drive torque on the axle, N·m (negative drives backwards).
    float motorTorque = 0.0f;
    /// Brake torque, N·m (0 or more).
    float brakeTorque = 0.0f;
    /// Degrees about the object's y axis; positive turns right.
    float steerAngle = 0.0f;

    /// The suspension spring as one value.
    SuspensionSpring suspensionSpring() const { return {spring, damper, targetPosition}; }
    void setSuspensionSpring(const SuspensionSpring& s);
    /// The forward tyre curve as one value.
    FrictionCurve forwardFriction() const;
    void setForwardFriction(const FrictionCurve& f);
    /// The sideways tyre curve as one value.
    FrictionCurve sidewaysFriction() const;
    void setSidewaysFriction(const FrictionCurve& f);
    /// The settings the fields make, with the mount at `center` (the system puts the mount on
    /// the body).
    WheelSettings settings() const;

    /// What the wheel found in the last step, its pose for drawing at the body's current pose
    /// included (worked out on each call).
    WheelState state() const;
    /// True when the wheel touched the ground in the last step.
    bool isGrounded() const { return state().grounded; }
    /// Spin in the last step, revolutions per minute (positive rolls forward).
    float rpm() const { return state().rpm; }
    /// True while the wheel takes part in the simulation.
    bool isSimulated() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(ClassBuilder<WheelCollider>& c);

private:
    friend class PhysicsSystem;

    /// The three inputs as last given to the PhysicsWorld.
    struct Inputs {
        float motor = 0, brake = 0, steer = 0;
        bool operator==(const Inputs&) const = default;
    };
    struct State {
        WheelId id;
        bool attached = false;
        Ref<Rigidbody> owner;
        Vec3 center;                  // the center the mount was last worked out for
        bool warned = false;          // "no body" was logged
        std::uint64_t worldSeen = 0;  // as Collider::State's
        std::uint64_t placed = 0;
        std::uint64_t confirmed = ~std::uint64_t{0};  // removal count when id was last found
        WheelSettings settings;  // as last given to the PhysicsWorld (before its clamping)
        Inputs inputs;
        bool inputsKnown = false;
    };

    PhysicsSystem* system() const;

    RuntimeState<State> sim_;
};

}  // namespace triform
