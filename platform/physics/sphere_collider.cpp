#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"

namespace triform {

Collider::ShapeKey SphereCollider::shapeKey() const {
    return {ShapeKind::Sphere, {radius, 0, 0}, center, isTrigger};
}

ColliderDesc SphereCollider::describe(Vec3 scale) const {
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    ColliderDesc d = ColliderDesc::sphere(radius * largest);
    d.offset.position = center.scaled(scale);
    d.trigger = isTrigger;
    return d;
}

void SphereCollider::reflect(ClassBuilder<SphereCollider>& c) {
    c.field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius)
        .field("isTrigger", &SphereCollider::isTrigger);
}

}  // namespace triform
