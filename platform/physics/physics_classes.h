#pragma once
// The physics components, registered with the class registry under the names scene files and
// scenarios use: "Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider",
// "WheelCollider".

namespace triform {

/// Registers the physics components with Registry::global(). Calling it again changes nothing.
void registerPhysicsClasses();

}  // namespace triform
