#pragma once
// WheelCollider: a wheel of the nearest Rigidbody on its object or an ancestor, simulated by the
// PhysicsWorld's wheel model (suspension spring, two-segment tyre curves; see wheel_settings.h
// and friction_curve.h). Without such a body it does nothing.
//
// - The mount point is `center` in the object's local space: the wheel's centre with the
//   suspension fully compressed; it hangs down the object's -y axis by up to
//   suspensionDistance. The object's z axis is the rolling direction before steering.
// - Settings and the three inputs (motorTorque, brakeTorque, steerAngle) may be set at any time
//   (through the setters, or by name through the class registry, which tells the component);
//   the system applies them at its next step. A wheel reports its own changes: the system looks
//   only at wheels whose fields were set or whose object (or an ancestor) moved. Sizes do not
//   scale with the object.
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
    Vec3 center() const { return center_; }
    void setCenter(Vec3 localCenter) { assign(center_, localCenter); }
    /// Units.
    float radius() const { return radius_; }
    void setRadius(float units) { assign(radius_, units); }
    /// kg.
    float mass() const { return mass_; }
    void setMass(float kg) { assign(mass_, kg); }
    /// Spin damping, N·m per rad/s.
    float wheelDampingRate() const { return wheelDampingRate_; }
    void setWheelDampingRate(float rate) { assign(wheelDampingRate_, rate); }
    /// Suspension travel, units.
    float suspensionDistance() const { return suspensionDistance_; }
    void setSuspensionDistance(float units) { assign(suspensionDistance_, units); }
    /// Drive torque on the axle, N·m (negative drives backwards).
    float motorTorque() const { return motorTorque_; }
    void setMotorTorque(float newtonMetres) { input(motorTorque_, newtonMetres); }
    /// Brake torque, N·m (0 or more).
    float brakeTorque() const { return brakeTorque_; }
    void setBrakeTorque(float newtonMetres) { input(brakeTorque_, newtonMetres); }
    /// Degrees about the object's y axis; positive turns right.
    float steerAngle() const { return steerAngle_; }
    void setSteerAngle(float degrees) { input(steerAngle_, degrees); }

    /// The suspension spring (see SuspensionSpring): N per unit, N per unit/s, rest point 0..1.
    SuspensionSpring suspensionSpring() const { return {spring_, damper_, targetPosition_}; }
    void setSuspensionSpring(const SuspensionSpring& s);
    /// The forward tyre curve (see FrictionCurve).
    FrictionCurve forwardFriction() const;
    void setForwardFriction(const FrictionCurve& f);
    /// The sideways tyre curve.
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
    /// Fields were written by name (the class registry's write hook): looked at next step.
    void fieldsWritten();

    static void reflect(ClassBuilder<WheelCollider>& c);

private:
    friend class PhysicsSystem;

    /// Sets a setting; a change is looked at in the system's next step.
    template <class V>
    void assign(V& field, const V& value) {
        if (field == value) return;
        field = value;
        fieldsWritten();
    }
    /// Sets an input; a change is sent in the system's next step.
    void input(float& field, float value) {
        if (field == value) return;
        field = value;
        changed(false);
    }
    /// Puts the wheel on the system's list; `settings`: more than the inputs changed.
    void changed(bool settings);

    Vec3 center_;
    float radius_ = 0.5f;
    float mass_ = 20.0f;
    float wheelDampingRate_ = 0.25f;
    float suspensionDistance_ = 0.3f;
    float spring_ = 35000.0f;
    float damper_ = 4500.0f;
    float targetPosition_ = 0.5f;
    float forwardExtremumSlip_ = 0.4f;
    float forwardExtremumValue_ = 1.0f;
    float forwardAsymptoteSlip_ = 0.8f;
    float forwardAsymptoteValue_ = 0.5f;
    float forwardStiffness_ = 1.0f;
    float sidewaysExtremumSlip_ = 0.2f;
    float sidewaysExtremumValue_ = 1.0f;
    float sidewaysAsymptoteSlip_ = 0.5f;
    float sidewaysAsymptoteValue_ = 0.75f;
    float sidewaysStiffness_ = 1.0f;
    float motorTorque_ = 0.0f;
    float brakeTorque_ = 0.0f;
    float steerAngle_ = 0.0f;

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
        bool queued = false;      // in the system's list of wheels to look at
        bool look = false;        // more than the inputs may have changed
        std::uint64_t order = 0;  // when it attached, for the order of that list
    };

    PhysicsSystem* system() const;

    RuntimeState<State> sim_;
};

}  // namespace triform
