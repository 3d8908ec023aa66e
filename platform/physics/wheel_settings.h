#pragma once
// What a wheel collider is made of: where it sits on its body, its size and mass, its
// suspension and its tyre curves. Lengths are units (metres), masses kg, torques N·m.
//
// The wheel hangs below its mount point along the mount's down axis (-y). The mount point is
// the wheel's centre with the suspension fully compressed; fully extended, the centre is
// suspensionDistance lower. The mount's z axis is the wheel's rolling direction before
// steering, its x axis the axle.

#include "platform/physics/friction_curve.h"
#include "platform/physics/pose.h"

namespace triform {

/// The suspension spring. Its force along the suspension is, in newtons,
///   sprungMass * gravity + spring * (compression - targetPosition * suspensionDistance)
///   + damper * compressionSpeed,
/// never pulling (at least 0). The first term carries the wheel's share of the body's weight
/// (body mass over its wheel count), so that at rest the wheel sits at the target position
/// whatever the spring; the spring and damper act around that point.
struct SuspensionSpring {
    float spring = 35000.0f;      ///< N per unit of compression away from the target
    float damper = 4500.0f;       ///< N per unit/s of compression speed
    float targetPosition = 0.5f;  ///< rest point: 0 fully extended, 1 fully compressed

    bool operator==(const SuspensionSpring&) const = default;
};

struct WheelSettings {
    Pose mount;                       ///< on the body, relative to the body's origin
    float radius = 0.5f;              ///< units
    float mass = 20.0f;               ///< kg; the wheel's spin inertia is mass * radius² / 2
    float dampingRate = 0.25f;        ///< spin damping, N·m per rad/s
    float suspensionDistance = 0.3f;  ///< travel, units
    SuspensionSpring suspensionSpring;
    FrictionCurve forwardFriction = FrictionCurve::forward();
    FrictionCurve sidewaysFriction = FrictionCurve::sideways();

    bool operator==(const WheelSettings&) const = default;
};

}  // namespace triform
