#include "platform/physics/wheel_collider.h"

#include "platform/physics/physics_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

PhysicsSystem* WheelCollider::system() const {
    return world().system<PhysicsSystem>();
}

void WheelCollider::setSuspensionSpring(const SuspensionSpring& s) {
    spring = s.spring;
    damper = s.damper;
    targetPosition = s.targetPosition;
}

FrictionCurve WheelCollider::forwardFriction() const {
    return {forwardExtremumSlip, forwardExtremumValue, forwardAsymptoteSlip, forwardAsymptoteValue,
            forwardStiffness};
}

void WheelCollider::setForwardFriction(const FrictionCurve& f) {
    forwardExtremumSlip = f.extremumSlip;
    forwardExtremumValue = f.extremumValue;
    forwardAsymptoteSlip = f.asymptoteSlip;
    forwardAsymptoteValue = f.asymptoteValue;
    forwardStiffness = f.stiffness;
}

FrictionCurve WheelCollider::sidewaysFriction() const {
    return {sidewaysExtremumSlip, sidewaysExtremumValue, sidewaysAsymptoteSlip,
            sidewaysAsymptoteValue, sidewaysStiffness};
}

void WheelCollider::setSidewaysFriction(const FrictionCurve& f) {
    sidewaysExtremumSlip = f.extremumSlip;
    sidewaysExtremumValue = f.extremumValue;
    sidewaysAsymptoteSlip = f.asymptoteSlip;
    sidewaysAsymptoteValue = f.asymptoteValue;
    sidewaysStiffness = f.stiffness;
}

WheelSettings WheelCollider::settings() const {
    WheelSettings w;
    w.mount.position = center;
    w.radius = radius;
    w.mass = mass;
    w.dampingRate = wheelDampingRate;
    w.suspensionDistance = suspensionDistance;
    w.suspensionSpring = suspensionSpring();
    w.forwardFriction = forwardFriction();
    w.sidewaysFriction = sidewaysFriction();
    return w;
}

WheelState WheelCollider::state() const {
    const PhysicsSystem* s = isSimulated() ? system() : nullptr;
    return s ? s->physicsWorld().wheelState(sim_.value.id) : WheelState{};
}

bool WheelCollider::isSimulated() const {
    const PhysicsSystem* s = sim_.value.attached ? system() : nullptr;
    return s && s->physicsWorld().contains(sim_.value.id);
}

void WheelCollider::onEnable() {
    if (PhysicsSystem* s = system()) s->attach(*this);
}

void WheelCollider::onDisable() {
    if (PhysicsSystem* s = system()) s->detach(*this);
}

void WheelCollider::onDestroy() {
    if (PhysicsSystem* s = system()) s->forget(*this);
}

void WheelCollider::reflect(ClassBuilder<WheelCollider>& c) {
    // Bounds a scene file must keep: past them the simulation turns to NaN.
    constexpr double kSlip = 100, kCurve = 1e3, kTorque = 1e6;
    c.field("center", &WheelCollider::center)
        .range(-1e3, 1e3)
        .field("radius", &WheelCollider::radius)
        .range(0.01, 100)
        .field("mass", &WheelCollider::mass)
        .range(0.01, 1e5)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .range(0, 1e5)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .range(0, 100)
        .field("spring", &WheelCollider::spring)
        .range(0, 1e8)
        .field("damper", &WheelCollider::damper)
        .range(0, 1e8)
        .field("targetPosition", &WheelCollider::targetPosition)
        .range(0, 1)
        .field("forwardExtremumSlip", &WheelCollider::forwardExtremumSlip)
        .range(0, kSlip)
        .field("forwardExtremumValue", &WheelCollider::forwardExtremumValue)
        .range(0, kCurve)
        .field("forwardAsymptoteSlip", &WheelCollider::forwardAsymptoteSlip)
        .range(0, kSlip)
        .field("forwardAsymptoteValue", &WheelCollider::forwardAsymptoteValue)
        .range(0, kCurve)
        .field("forwardStiffness", &WheelCollider::forwardStiffness)
        .range(0, kCurve)
        .field("sidewaysExtremumSlip", &WheelCollider::sidewaysExtremumSlip)
        .range(0, kSlip)
        .field("sidewaysExtremumValue", &WheelCollider::sidewaysExtremumValue)
        .range(0, kCurve)
        .field("sidewaysAsymptoteSlip", &WheelCollider::sidewaysAsymptoteSlip)
        .range(0, kSlip)
        .field("sidewaysAsymptoteValue", &WheelCollider::sidewaysAsymptoteValue)
        .range(0, kCurve)
        .field("sidewaysStiffness", &WheelCollider::sidewaysStiffness)
        .range(0, kCurve)
        .field("motorTorque", &WheelCollider::motorTorque)
        .range(-kTorque, kTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .range(0, kTorque)
        .field("steerAngle", &WheelCollider::steerAngle)
        .range(-90, 90)
        .method("isGrounded", &WheelCollider::isGrounded)
        .method("rpm", &WheelCollider::rpm);
}

}  // namespace triform
