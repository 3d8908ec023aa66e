/*
 * Passes a body component's calls to its world's PhysicsWorld by way of the PhysicsSystem, which
 * is looked up anew on each call. The velocity and force calls first ask isSimulated(), so reads
 * give zero and writes are dropped while the body takes no part. The enable, disable and destroy
 * hooks hand the component to the system, which shares the state in sim_ with it.
 */
#include "platform/physics/rigidbody.h"

#include "platform/physics/physics_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

PhysicsSystem* Rigidbody::system() const {
    return world().system<PhysicsSystem>();
}

void Rigidbody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    PhysicsSystem* s = system();
    // Only the id is tested here, not isSimulated(), so a body that has an id but is not attached
    // is switched too. Without an id the field alone carries the setting.
    if (!s || !sim_.value.id) return;
    s->physicsWorld().setKinematic(sim_.value.id, kinematic);
    // Keeps the record equal to what the PhysicsWorld now has, so the system does not take this
    // for a field change still to be applied.
    sim_.value.kinematic = kinematic;
}

Vec3 Rigidbody::velocity() const {
    const PhysicsSystem* s = isSimulated() ? system() : nullptr;
    return s ? s->physicsWorld().linearVelocity(sim_.value.id) : Vec3{};
}

void Rigidbody::setVelocity(Vec3 unitsPerSecond) {
    if (PhysicsSystem* s = isSimulated() ? system() : nullptr)
        s->physicsWorld().setLinearVelocity(sim_.value.id, unitsPerSecond);
}

Vec3 Rigidbody::angularVelocity() const {
    const PhysicsSystem* s = isSimulated() ? system() : nullptr;
    return s ? s->physicsWorld().angularVelocity(sim_.value.id) : Vec3{};
}

void Rigidbody::setAngularVelocity(Vec3 radiansPerSecond) {
    if (PhysicsSystem* s = isSimulated() ? system() : nullptr)
        s->physicsWorld().setAngularVelocity(sim_.value.id, radiansPerSecond);
}

void Rigidbody::addForce(Vec3 newtons) {
    if (PhysicsSystem* s = isSimulated() ? system() : nullptr)
        s->physicsWorld().addForce(sim_.value.id, newtons);
}

void Rigidbody::addForceAtPosition(Vec3 newtons, Vec3 worldPoint) {
    if (PhysicsSystem* s = isSimulated() ? system() : nullptr)
        s->physicsWorld().addForceAtPoint(sim_.value.id, newtons, worldPoint);
}

void Rigidbody::addTorque(Vec3 newtonMetres) {
    if (PhysicsSystem* s = isSimulated() ? system() : nullptr)
        s->physicsWorld().addTorque(sim_.value.id, newtonMetres);
}

// Being attached is not enough: the PhysicsWorld must also still hold the id.
bool Rigidbody::isSimulated() const {
    const PhysicsSystem* s = sim_.value.attached ? system() : nullptr;
    return s && s->physicsWorld().contains(sim_.value.id);
}

void Rigidbody::onEnable() {
    if (PhysicsSystem* s = system()) s->attach(*this);
}

void Rigidbody::onDisable() {
    if (PhysicsSystem* s = system()) s->detach(*this);
}

void Rigidbody::onDestroy() {
    if (PhysicsSystem* s = system()) s->forget(*this);
}

namespace {
constexpr double kMaxMass = 1e6;    // kg
constexpr double kMaxOffset = 1e3;  // units
}  // namespace

// No write hook is registered, so a field written by name is found only when the system compares
// it with sim_. Writing isKinematic by name therefore waits for that, while calling setKinematic
// acts at once.
void Rigidbody::reflect(ClassBuilder<Rigidbody>& c) {
    // Bounds a scene file must keep: past them the simulation turns to NaN.
    c.field("mass", &Rigidbody::mass)
        .range(0, kMaxMass)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("drag", &Rigidbody::drag)
        .range(0, 1e4)
        .field("angularDrag", &Rigidbody::angularDrag)
        .range(0, 1e4)
        .field("centerOfMass", &Rigidbody::centerOfMass)
        .range(-kMaxOffset, kMaxOffset)
        .method("setKinematic", &Rigidbody::setKinematic)
        .method("setVelocity", &Rigidbody::setVelocity)
        .method("setAngularVelocity", &Rigidbody::setAngularVelocity)
        .method("addForce", &Rigidbody::addForce)
        .method("addTorque", &Rigidbody::addTorque);
}

}  // namespace triform
