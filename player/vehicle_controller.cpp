/*
 * Turns four driving inputs into motor torque, steering angle and brake torque on a set of wheel
 * colliders. The setters store clamped inputs and call apply(), which writes the whole state to
 * the wheels; each physics step calls it again. apply() gets its wheels from wheelList(), whose
 * order gives the steer and drive indexes their meaning. The playerControlled flag decides between
 * driven and parked, so it gates both the setters and apply().
 */
#include "player/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace triform {

namespace {

constexpr float kResetLift = 1.0f;  // units; clears the wheels of the ground after a roll-over

// The finite test comes first because std::clamp passes NaN through, and a NaN torque would reach
// the physics. Infinities also become 0. The lower bound is -1 for two-way inputs and 0 for
// brakes.
float clampInput(float v, float lo) {
    return std::isfinite(v) ? std::clamp(v, lo, 1.0f) : 0.0f;
}

// Adds an object's own wheels before those of its children, depth first; this order is what the
// wheel indexes refer to when no list is given.
void collectWheels(SceneObject& o, std::vector<Ref<WheelCollider>>& out) {
    for (const auto& c : o.components())
        if (auto* w = dynamic_cast<WheelCollider*>(c.get())) out.emplace_back(w);
    for (SceneObject* child : o.children()) collectWheels(*child, out);
}

// An index outside the wheel list simply matches no wheel.
bool listed(const std::vector<int>& list, int i) {
    return std::find(list.begin(), list.end(), i) != list.end();
}

}  // namespace

void VehicleController::setSteering(float value) {
    if (!playerControlled) return;
    steering = clampInput(value, -1);
    apply();
}

void VehicleController::setThrottle(float value) {
    if (!playerControlled) return;
    throttle = clampInput(value, -1);
    apply();
}

void VehicleController::setBrake(float value) {
    if (!playerControlled) return;
    brake = clampInput(value, 0);
    apply();
}

void VehicleController::setHandbrake(float value) {
    if (!playerControlled) return;
    handbrake = clampInput(value, 0);
    apply();
}

void VehicleController::setInputs(float steer, float throttleInput, float brakeInput,
                                  float handbrakeInput) {
    if (!playerControlled) return;
    steering = clampInput(steer, -1);
    throttle = clampInput(throttleInput, -1);
    brake = clampInput(brakeInput, 0);
    handbrake = clampInput(handbrakeInput, 0);
    apply();
}

// The flag must change before apply() runs, since apply() reads it to choose between parking and
// driving. Clearing the inputs keeps an old throttle from acting when control returns.
void VehicleController::setPlayerControlled(bool controlled) {
    playerControlled = controlled;
    steering = throttle = brake = handbrake = 0;
    apply();
}

Rigidbody* VehicleController::body() const {
    for (const SceneObject* p = &object(); p; p = p->parent())
        if (Rigidbody* rb = p->getComponent<Rigidbody>()) return rb;
    return nullptr;
}

float VehicleController::speed() const {
    const Rigidbody* rb = body();
    // The dot product keeps just the forward part: a pure sideways slide gives 0, and rolling
    // backwards at 5 gives -5. Without a body the speed is 0.
    return rb ? rb->velocity().dot(rb->transform().forward()) : 0.0f;
}

void VehicleController::reset() {
    Rigidbody* rb = body();
    // The body may sit on an ancestor, and then that object must be moved, not this one.
    Transform& t = rb ? rb->transform() : transform();
    Vec3 heading = t.forward();
    heading.y = 0;
    // Within about 6 degrees of vertical the flattened forward axis is too short to give a
    // heading. The right axis still lies level when the nose points up, and crossed with up it
    // gives a level heading.
    if (heading.length() < 0.1f) heading = t.right().cross(Vec3::up());  // nose straight up
    // Yaw is measured from +z towards +x: heading (0, 0, 1) gives 0 and (1, 0, 0) gives 90.
    const float yaw = std::atan2(heading.x, heading.z) * kRadToDeg;
    t.setPose(t.position() + Vec3::up() * kResetLift, Quat::euler(0, yaw, 0));
    if (rb) {
        // Without clearing both velocities the vehicle would go on sliding or rolling from its new
        // pose.
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
}

const std::vector<Ref<WheelCollider>>& VehicleController::wheelList() {
    if (!wheels.empty()) return wheels;
    // One handle that has gone empty makes the whole cache stale. Otherwise the found wheels are
    // reused, which spares a walk through all descendants on each physics step.
    const bool stale =
        std::any_of(found_.begin(), found_.end(), [](const Ref<WheelCollider>& w) { return !w; });
    if (found_.empty() || stale) {
        found_.clear();
        collectWheels(object(), found_);
    }
    return found_;
}

void VehicleController::apply() {
    const std::vector<Ref<WheelCollider>>& list = wheelList();
    const bool defaultSteer = steerWheels.empty();
    const bool defaultDrive = driveWheels.empty();
    for (std::size_t i = 0; i < list.size(); ++i) {
        WheelCollider* w = list[i].get();
        // An empty entry is skipped but still counts in i, so the indexes of the wheels after it
        // do not shift.
        if (!w) continue;
        const int index = static_cast<int>(i);
        // By default a wheel steers when it lies ahead of the origin in the vehicle's own space:
        // local z 1.3 steers, -1.2 does not. Local space keeps this true whichever way the vehicle
        // faces.
        const bool steers = defaultSteer
                                ? transform().inverseTransformPoint(w->transform().position()).z > 0
                                : listed(steerWheels, index);
        const bool drives = defaultDrive || listed(driveWheels, index);
        // All three values are written when parked, because the wheels would otherwise keep the
        // torque and angle last set while driving.
        if (!playerControlled) {
            w->setMotorTorque(0);
            w->setSteerAngle(0);
            w->setBrakeTorque(maxBrakeTorque);
            continue;
        }
        w->setMotorTorque(drives ? throttle * maxMotorTorque : 0.0f);
        w->setSteerAngle(steers ? steering * maxSteerAngle : 0.0f);
        // Both brakes add up. With the default torques, brake 0.5 and handbrake 1, a steering
        // wheel gets 750 and another wheel 750 + 3000 = 3750.
        w->setBrakeTorque(brake * maxBrakeTorque + (steers ? 0.0f : handbrake * handbrakeTorque));
    }
}

void VehicleController::onStart() {
    apply();
}

void VehicleController::onPhysicsStep() {
    // Fields written directly (scene, scenarios) and wheels built after start take effect too.
    apply();
}

void VehicleController::reflect(ClassBuilder<VehicleController>& c) {
    c.field("wheels", &VehicleController::wheels)
        .field("steerWheels", &VehicleController::steerWheels)
        .field("driveWheels", &VehicleController::driveWheels)
        // Bounds a scene file must keep (the wheels' own torque bounds): past them the car's
        // pose turns to NaN.
        .field("maxMotorTorque", &VehicleController::maxMotorTorque)
        .range(-1e6, 1e6)
        .field("maxBrakeTorque", &VehicleController::maxBrakeTorque)
        .range(0, 1e6)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .range(0, 90)
        .field("handbrakeTorque", &VehicleController::handbrakeTorque)
        .range(0, 1e6)
        .field("playerControlled", &VehicleController::playerControlled)
        .field("steering", &VehicleController::steering)
        .field("throttle", &VehicleController::throttle)
        .field("brake", &VehicleController::brake)
        .field("handbrake", &VehicleController::handbrake)
        .method("setSteering", &VehicleController::setSteering)
        .method("setThrottle", &VehicleController::setThrottle)
        .method("setBrake", &VehicleController::setBrake)
        .method("setHandbrake", &VehicleController::setHandbrake)
        .method("setPlayerControlled", &VehicleController::setPlayerControlled)
        .method("speed", &VehicleController::speed)
        .method("reset", &VehicleController::reset);
}

}  // namespace triform
