/*
 * Ties each physics component type to its name in the global class registry. The PhysicsSystem
 * constructor runs this before it attaches existing components, so it is repeated for every world
 * given a system.
 */
#include "platform/physics/physics_classes.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/registry.h"

namespace triform {

void registerPhysicsClasses() {
    Registry& r = Registry::global();
    r.add<Rigidbody>("Rigidbody");
    r.add<BoxCollider>("BoxCollider");
    r.add<SphereCollider>("SphereCollider");
    r.add<CapsuleCollider>("CapsuleCollider");
    r.add<WheelCollider>("WheelCollider");
}

}  // namespace triform
