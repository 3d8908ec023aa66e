#pragma once
// One wheel collider's suspension and tyre model, acting on a Bullet rigid body. PhysicsWorld
// runs one per wheel; the benchmark drives it on a bare Bullet world too, so this part speaks
// Bullet's types. Units: metres, kg, seconds, N, N·m, radians inside (steering in degrees).
//
// Each step the owner casts the suspension ray (ray()) and hands over what it hit; step() then
// turns the wheel and puts one force on the body at the contact point (and the opposite one on
// a dynamic ground body). The forces act over the next step, all wheels together. Each wheel's
// solution below moves only its share of the body (1 / wheels on the body), so that wheels
// acting at once cannot overshoot together, and no wheel's result depends on the order in which
// the wheels are stepped.
// - load: the wheel's share of the body's weight and the spring act as they are; the damper,
//   with the spring's own speed term, is solved backward in time so that a stiff spring or a
//   heavy damper cannot make the body ring. When the ground comes closer than full
//   compression allows, a bump stop halts the approach at once;
// - along the rolling direction: the motor and brake torques turn the wheel; the tyre force
//   follows the forward curve at the slip (wheel rim speed - ground speed) / max(|ground speed|,
//   kMinSlipSpeed) and turns the wheel back. In the first, rising segment of the curve the force
//   is solved backward in time (no overshoot however light the wheel); past it, the curve's value
//   at the slip, never more than what brings the slip to zero in one step. A brake that can hold
//   the wheel still locks it;
// - across: the sideways curve at the slip (sideways ground speed / the same reference speed),
//   the same way.

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransform.h>

#include <cmath>

#include "platform/physics/wheel_settings.h"

namespace triform {

/// The suspension ray of one step, in world space: from the mount point down by travel + radius.
struct WheelRay {
    btVector3 from;
    btVector3 to;
};

/// What the suspension ray hit.
struct WheelContact {
    bool hit = false;
    btScalar fraction = 1;  ///< 0 at the ray's start, 1 at its end
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 1, 0};  ///< unit
    /// The rigid body hit, if any (static ones included); non-owning, for this step only.
    btRigidBody* ground = nullptr;

    /// What a closest-hit ray test found; `ground` is the rigid body it hit, if any.
    static WheelContact from(const btCollisionWorld::ClosestRayResultCallback& hit,
                             btRigidBody* ground);
};

class WheelDynamics {
public:
    /// Below this ground speed (units per second) the slips are measured against it instead.
    static constexpr btScalar kMinSlipSpeed = 1.0f;

    /// A wheel with the default settings.
    WheelDynamics() : WheelDynamics(WheelSettings{}) {}
    explicit WheelDynamics(const WheelSettings& settings);

    /// Replaces the settings; the wheel's spin is kept.
    void setSettings(const WheelSettings& settings);
    const WheelSettings& settings() const { return settings_; }

    /// Drive torque on the axle, N·m (negative drives backwards; not a number counts as 0).
    void setMotorTorque(float newtonMetres) {
        motorTorque_ = std::isfinite(newtonMetres) ? newtonMetres : 0;
    }
    float motorTorque() const { return motorTorque_; }
    /// Brake torque, N·m (negative or not a number counts as 0).
    void setBrakeTorque(float newtonMetres) { brakeTorque_ = newtonMetres > 0 ? newtonMetres : 0; }
    float brakeTorque() const { return brakeTorque_; }
    /// Steering angle about the mount's y axis, degrees (positive turns right; not a number
    /// counts as 0).
    void setSteerAngle(float degrees) { steerDegrees_ = std::isfinite(degrees) ? degrees : 0; }
    float steerAngle() const { return steerDegrees_; }

    /// This step's suspension ray for a body whose origin is at `bodyOrigin`.
    WheelRay ray(const btTransform& bodyOrigin) const;
    /// Advances the wheel by `dt` seconds and puts its force on `body` (see above).
    /// `wheelsOnBody` is how many working wheels share the body (each carries that share of its
    /// weight), `gravity` the magnitude of gravity (m/s²).
    void step(const btTransform& bodyOrigin, btRigidBody& body, const WheelContact& contact,
              int wheelsOnBody, btScalar gravity, btScalar dt);
    /// The wheel takes no part this step (its body is disabled or not dynamic): it stops
    /// spinning and reads as hanging free.
    void idle();

    /// True when the last step found ground within reach.
    bool grounded() const { return grounded_; }
    /// Contact point and unit normal of the last step (meaningful only when grounded).
    const btVector3& hitPoint() const { return hitPoint_; }
    const btVector3& hitNormal() const { return hitNormal_; }
    /// Spin, revolutions per minute (positive rolls forward).
    btScalar rpm() const;
    /// Slip along and across the rolling direction after the last step (0 in the air).
    btScalar forwardSlip() const { return forwardSlip_; }
    btScalar sidewaysSlip() const { return sidewaysSlip_; }
    /// How far the wheel centre hangs below the mount point, units (0 .. travel).
    btScalar suspensionLength() const { return suspensionLength_; }
    /// The wheel's world transform for drawing: centre, steering and spin.
    btTransform wheelTransform(const btTransform& bodyOrigin) const;

private:
    btScalar tyreForce(const FrictionCurve& curve, btScalar slipSpeed, btScalar referenceSpeed,
                       btScalar load, btScalar mass, btScalar dt) const;

    WheelSettings settings_;
    btTransform mount_;
    float motorTorque_ = 0;
    float brakeTorque_ = 0;
    float steerDegrees_ = 0;
    btScalar omega_ = 0;      // rad/s
    btScalar spinAngle_ = 0;  // rad, kept within one turn
    bool grounded_ = false;
    btVector3 hitPoint_{0, 0, 0};
    btVector3 hitNormal_{0, 1, 0};
    btScalar forwardSlip_ = 0;
    btScalar sidewaysSlip_ = 0;
    btScalar suspensionLength_ = 0;
};

}  // namespace triform
