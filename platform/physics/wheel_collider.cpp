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
    c.field("center", &WheelCollider::center)
        .field("radius", &WheelCollider::radius)
        .field("mass", &WheelCollider::mass)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .field("suspensionDistance", &WheelCollider::suspensionDistance)
        .field("spring", &WheelCollider::spring)
        .field("damper", &WheelCollider::damper)
        .field("targetPosition", &WheelCollider::targetPosition)
        .field("forwardExtremumSlip", &WheelCollider::forwardExtremumSlip)
        .field("forwardExtremumValue", &WheelCollider::forwardExtremumValue)
        .field("forwardAsymptoteSlip", &WheelCollider::forwardAsymptoteSlip)
        .field("forwardAsymptoteValue", &WheelCollider::forwardAsymptoteValue)
        .field("forwardStiffness", &WheelCollider::forwardStiffness)
        .field("sidewaysExtremumSlip", &WheelCollider::sidewaysExtremumSlip)
        .field("sidewaysExtremumValue", &WheelCollider::sidewaysExtremumValue)
        .field("sidewaysAsymptoteSlip", &WheelCollider::sidewaysAsymptoteSlip)
        .field("sidewaysAsymptoteValue", &WheelCollider::sidewaysAsymptoteValue)
        .field("sidewaysStiffness", &WheelCollider::sidewaysStiffness)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .field("steerAngle", &WheelCollider::steerAngle)
        .method("isGrounded", &WheelCollider::isGrounded)
        .method("rpm", &WheelCollider::rpm);
}

}  // namespace triform
