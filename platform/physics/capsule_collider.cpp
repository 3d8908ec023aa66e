#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"

namespace triform {

Collider::ShapeKey CapsuleCollider::shapeKey() const {
    return {ShapeKind::Capsule, {radius, height, static_cast<float>(direction)}, center, isTrigger};
}

ColliderDesc CapsuleCollider::describe(Vec3 scale) const {
    const Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    // The PhysicsWorld's capsule lies along y; an x or z capsule is turned onto that axis.
    float along = s.y, across = std::max(s.x, s.z);
    Quat turn;
    if (direction == 0) {
        along = s.x;
        across = std::max(s.y, s.z);
        turn = Quat::euler(0, 0, 90);
    } else if (direction == 2) {
        along = s.z;
        across = std::max(s.x, s.y);
        turn = Quat::euler(90, 0, 0);
    }
    ColliderDesc d = ColliderDesc::capsule(radius * across, height * along);
    d.offset = {center.scaled(scale), turn};
    d.trigger = isTrigger;
    return d;
}

void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& c) {
    c.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction)
        .field("isTrigger", &CapsuleCollider::isTrigger);
}

}  // namespace triform
