/*
 * Holds a wheel's settings and inputs and tells the PhysicsSystem when they change. Setters that
 * alter a value end in changed(), which queues an attached wheel and notes whether more than the
 * inputs changed; the system then reads the fields at its next step. Readouts go the other way,
 * straight from the PhysicsWorld by the wheel's id, and are default values while the wheel is not
 * simulated.
 */
#include "platform/physics/wheel_collider.h"

#include "platform/physics/physics_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

PhysicsSystem* WheelCollider::system() const {
    return world().system<PhysicsSystem>();
}

// targetPosition is a share of the travel: with 0.5 and a suspensionDistance of 0.3 the spring is
// at rest when compressed by 0.15 units. Setting equal values returns early, so calling this every
// step with the same spring queues nothing.
void WheelCollider::setSuspensionSpring(const SuspensionSpring& s) {
    if (s.spring == spring_ && s.damper == damper_ && s.targetPosition == targetPosition_) return;
    spring_ = s.spring;
    damper_ = s.damper;
    targetPosition_ = s.targetPosition;
    changed(true);
}

// The curve is kept as five separate floats, which lets reflect() give each its own name and
// range.
FrictionCurve WheelCollider::forwardFriction() const {
    return {forwardExtremumSlip_, forwardExtremumValue_, forwardAsymptoteSlip_,
            forwardAsymptoteValue_, forwardStiffness_};
}

namespace {
// Sets a tyre curve's five fields; true when that changed them.
bool setCurve(const FrictionCurve& f, float& extremumSlip, float& extremumValue,
              float& asymptoteSlip, float& asymptoteValue, float& stiffness) {
    // The five references share one type, so arguments passed in the wrong order would still
    // compile; callers must keep to the order of this list.
    if (f == FrictionCurve{extremumSlip, extremumValue, asymptoteSlip, asymptoteValue, stiffness})
        return false;
    extremumSlip = f.extremumSlip;
    extremumValue = f.extremumValue;
    asymptoteSlip = f.asymptoteSlip;
    asymptoteValue = f.asymptoteValue;
    stiffness = f.stiffness;
    return true;
}
}  // namespace

void WheelCollider::setForwardFriction(const FrictionCurve& f) {
    if (setCurve(f, forwardExtremumSlip_, forwardExtremumValue_, forwardAsymptoteSlip_,
                 forwardAsymptoteValue_, forwardStiffness_))
        changed(true);
}

FrictionCurve WheelCollider::sidewaysFriction() const {
    return {sidewaysExtremumSlip_, sidewaysExtremumValue_, sidewaysAsymptoteSlip_,
            sidewaysAsymptoteValue_, sidewaysStiffness_};
}

void WheelCollider::setSidewaysFriction(const FrictionCurve& f) {
    if (setCurve(f, sidewaysExtremumSlip_, sidewaysExtremumValue_, sidewaysAsymptoteSlip_,
                 sidewaysAsymptoteValue_, sidewaysStiffness_))
        changed(true);
}

// Only the mount's position is filled in; its rotation keeps the WheelSettings default. Motor,
// brake and steering are left out because they travel separately as inputs.
WheelSettings WheelCollider::settings() const {
    WheelSettings w;
    w.mount.position = center_;
    w.radius = radius_;
    w.mass = mass_;
    w.dampingRate = wheelDampingRate_;
    w.suspensionDistance = suspensionDistance_;
    w.suspensionSpring = suspensionSpring();
    w.forwardFriction = forwardFriction();
    w.sidewaysFriction = sidewaysFriction();
    return w;
}

// The hook is not told which field was written, so it has to assume a setting. Writing motorTorque
// by name thus asks for a full look, where setMotorTorque() reports an input only.
void WheelCollider::fieldsWritten() {
    changed(true);
}

void WheelCollider::changed(bool settings) {
    State& s = sim_.value;
    // Until it attaches, the attach looks at everything.
    if (!s.attached) return;
    // Must come before the queued test and must not overwrite a true: after setRadius() and then
    // setSteerAngle() in one step, the second call passes false, yet the radius still has to be
    // looked at.
    s.look = s.look || settings;
    // A wheel already on the list needs no second entry; the flag above is all that had to change.
    if (s.queued) return;
    if (PhysicsSystem* p = system()) p->queue(*this);
}

// isGrounded() and rpm() each call this, so code that needs several readouts does less work by
// taking one WheelState.
WheelState WheelCollider::state() const {
    const PhysicsSystem* s = isSimulated() ? system() : nullptr;
    return s ? s->physicsWorld().wheelState(sim_.value.id) : WheelState{};
}

// A wheel can be attached and still have no counterpart in the PhysicsWorld, as when no Rigidbody
// is found for it; the id test covers that.
bool WheelCollider::isSimulated() const {
    const PhysicsSystem* s = sim_.value.attached ? system() : nullptr;
    return s && s->physicsWorld().contains(sim_.value.id);
}

// Changes made before this were not queued, as changed() skips an unattached wheel; attaching
// takes up the fields as they stand.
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
    // Radius and mass start at 0.01, not 0, because the wheel model divides by the inertia 0.5 *
    // mass * radius * radius; at both lower bounds that is 5e-7, still above zero. Each range
    // belongs to the field named just before it, so keep the two together when adding fields.
    c.field("center", &WheelCollider::center_)
        .range(-1e3, 1e3)
        .field("radius", &WheelCollider::radius_)
        .range(0.01, 100)
        .field("mass", &WheelCollider::mass_)
        .range(0.01, 1e5)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate_)
        .range(0, 1e5)
        .field("suspensionDistance", &WheelCollider::suspensionDistance_)
        .range(0, 100)
        .field("spring", &WheelCollider::spring_)
        .range(0, 1e8)
        .field("damper", &WheelCollider::damper_)
        .range(0, 1e8)
        .field("targetPosition", &WheelCollider::targetPosition_)
        .range(0, 1)
        .field("forwardExtremumSlip", &WheelCollider::forwardExtremumSlip_)
        .range(0, kSlip)
        .field("forwardExtremumValue", &WheelCollider::forwardExtremumValue_)
        .range(0, kCurve)
        .field("forwardAsymptoteSlip", &WheelCollider::forwardAsymptoteSlip_)
        .range(0, kSlip)
        .field("forwardAsymptoteValue", &WheelCollider::forwardAsymptoteValue_)
        .range(0, kCurve)
        .field("forwardStiffness", &WheelCollider::forwardStiffness_)
        .range(0, kCurve)
        .field("sidewaysExtremumSlip", &WheelCollider::sidewaysExtremumSlip_)
        .range(0, kSlip)
        .field("sidewaysExtremumValue", &WheelCollider::sidewaysExtremumValue_)
        .range(0, kCurve)
        .field("sidewaysAsymptoteSlip", &WheelCollider::sidewaysAsymptoteSlip_)
        .range(0, kSlip)
        .field("sidewaysAsymptoteValue", &WheelCollider::sidewaysAsymptoteValue_)
        .range(0, kCurve)
        .field("sidewaysStiffness", &WheelCollider::sidewaysStiffness_)
        .range(0, kCurve)
        .field("motorTorque", &WheelCollider::motorTorque_)
        .range(-kTorque, kTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque_)
        .range(0, kTorque)
        .field("steerAngle", &WheelCollider::steerAngle_)
        .range(-90, 90)
        .onWrite(&WheelCollider::fieldsWritten)
        .method("isGrounded", &WheelCollider::isGrounded)
        .method("rpm", &WheelCollider::rpm);
}

}  // namespace triform
