/*
 * Keeps one vehicle at a time under player control and moves this object after it as a smoothed
 * follow camera. Selecting a vehicle parks the old one, hands control to the new one and sets
 * snap_, which the next late update with a current vehicle uses to jump into place and then
 * clears. Between snaps, yaw_ and follow_ carry the smoothed heading and position from frame to
 * frame, and the clearance step turns follow_ into the final camera position.
 */
#include "player/vehicle_physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/physics/box_collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "player/vehicle_controller.h"

namespace triform {

namespace {

// Share of a gap closed in `dt` seconds at `sharpness` per second.
float closing(float sharpness, float dt) {
    // Toward a fixed goal, two steps of 0.01 s close the same share as one of 0.02 s, so the
    // follow does not depend on the frame rate; at sharpness 5, 0.02 s closes 1 - exp(-0.1), about
    // 0.095.
    return sharpness > 0 && dt > 0 ? 1.0f - std::exp(-sharpness * dt) : 0.0f;
}

// `to - from` in degrees, the short way round (-180 to 180).
float angleGap(float from, float to) {
    // From 170 to -170 the raw difference is -340, which becomes 20; yaw_ may therefore grow past
    // 180.
    return std::remainder(to - from, 360.0f);
}

}  // namespace

void VehiclePhysics::selectVehicle(int n) {
    // Must come before currentVehicle changes, since current() reads it to find the old vehicle.
    if (VehicleController* old = current()) old->setPlayerControlled(false);
    currentVehicle = -1;
    if (n < 0) return;
    VehicleController* v = static_cast<std::size_t>(n) < vehicles.size()
                               ? vehicles[static_cast<std::size_t>(n)].get()
                               : nullptr;
    if (!v) {
        world().logError(object().path() + ": VehiclePhysics has no vehicle " + std::to_string(n));
        return;
    }
    currentVehicle = n;
    v->setPlayerControlled(true);
    snap_ = true;
}

void VehiclePhysics::setDefaultVehicle(int n) {
    defaultVehicle = n;
}

VehicleController* VehiclePhysics::current() const {
    if (currentVehicle < 0 || static_cast<std::size_t>(currentVehicle) >= vehicles.size())
        return nullptr;
    return vehicles[static_cast<std::size_t>(currentVehicle)].get();
}

void VehiclePhysics::onStart() {
    selectVehicle(defaultVehicle);
}

float VehiclePhysics::sizeOf(const VehicleController& v) const {
    const BoxCollider* box = v.object().getComponent<BoxCollider>();
    if (!box || box->size().z <= 0 || referenceLength <= 0) return 1.0f;
    return std::max(1.0f, box->size().z / referenceLength);
}

void VehiclePhysics::onLateUpdate() {
    const VehicleController* v = current();
    if (!v) return;
    const Transform& target = v->transform();
    const float dt = world().time().deltaTime();
    Vec3 heading = target.forward();
    heading.y = 0;
    // A vehicle pointing almost straight up or down has no usable heading; yaw_ then stays as it
    // is.
    if (heading.length() > 0.1f) {
        const float want = std::atan2(heading.x, heading.z) * kRadToDeg;
        yaw_ = snap_ ? want : yaw_ + angleGap(yaw_, want) * closing(turnSharpness, dt);
    }
    const Vec3 origin = target.position();
    const float size = sizeOf(*v);
    const Quat turn = Quat::euler(0, yaw_, 0);
    const Vec3 goal = origin + turn * Vec3{0, followHeight * size, -followDistance * size};
    // follow_ is smoothed apart from the object's own position, so a camera pulled in by a wall
    // does not pull the smoothing in with it.
    follow_ = snap_ ? goal : follow_ + (goal - follow_) * closing(followSharpness, dt);
    const Vec3 pivot = origin + Vec3::up() * (lookHeight * size);
    Transform& self = transform();
    self.setPosition(clearance_.place(world(), pivot, follow_, &v->object(), dt, snap_));
    const Vec3 look = pivot + turn * Vec3{0, 0, lookAhead * size};
    if ((look - self.position()).length() > 1e-4f) self.lookAt(look);
    snap_ = false;
}

void VehiclePhysics::reflect(ClassBuilder<VehiclePhysics>& c) {
    c.field("vehicles", &VehiclePhysics::vehicles)
        .field("defaultVehicle", &VehiclePhysics::defaultVehicle)
        .field("currentVehicle", &VehiclePhysics::currentVehicle)
        .field("followDistance", &VehiclePhysics::followDistance)
        .field("followHeight", &VehiclePhysics::followHeight)
        .field("lookHeight", &VehiclePhysics::lookHeight)
        .field("lookAhead", &VehiclePhysics::lookAhead)
        .field("followSharpness", &VehiclePhysics::followSharpness)
        .field("referenceLength", &VehiclePhysics::referenceLength)
        .field("turnSharpness", &VehiclePhysics::turnSharpness)
        .method("selectVehicle", &VehiclePhysics::selectVehicle)
        .method("setDefaultVehicle", &VehiclePhysics::setDefaultVehicle);
}

}  // namespace triform
