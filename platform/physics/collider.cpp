/*
 * Passes a collider's lifecycle and field changes to the world's PhysicsSystem, which applies them
 * to the simulation. Disabling keeps the simulated shape's handle for a later enable, while
 * destruction drops it. In a world without that system these calls do nothing.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/world.h"

namespace triform {

PhysicsSystem* Collider::system() const {
    return world().system<PhysicsSystem>();
}

SceneObject* Collider::reportedObject() const {
    if (!sim_.value.id) return nullptr;
    // A destroyed owner also reads empty, so hasOwner tells static geometry from a collider that
    // lost its body, which yields nullptr.
    if (!sim_.value.hasOwner) return &object();
    Rigidbody* body = sim_.value.owner.get();
    return body ? &body->object() : nullptr;
}

bool Collider::isSimulated() const {
    const PhysicsSystem* s = sim_.value.attached ? system() : nullptr;
    return s && s->physicsWorld().contains(sim_.value.id);
}

void Collider::onEnable() {
    if (PhysicsSystem* s = system()) s->attach(*this);
}

void Collider::onDisable() {
    if (PhysicsSystem* s = system()) s->detach(*this);
}

void Collider::onDestroy() {
    if (PhysicsSystem* s = system()) s->forget(*this);
}

void Collider::fieldsWritten() {
    // Until it attaches, the attach looks at everything.
    if (sim_.value.queued || !sim_.value.attached) return;
    if (PhysicsSystem* s = system()) s->queue(*this);
}

}  // namespace triform
