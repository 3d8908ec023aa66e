#include "platform/physics/box_collider.h"

#include <cmath>

#include "platform/scene/registry.h"

namespace triform {

Collider::ShapeKey BoxCollider::shapeKey() const {
    return {ShapeKind::Box, size, center, isTrigger};
}

ColliderDesc BoxCollider::describe(Vec3 scale) const {
    const Vec3 s = size.scaled(scale);
    ColliderDesc d =
        ColliderDesc::box({std::fabs(s.x) / 2, std::fabs(s.y) / 2, std::fabs(s.z) / 2});
    d.offset.position = center.scaled(scale);
    d.trigger = isTrigger;
    return d;
}

void BoxCollider::reflect(ClassBuilder<BoxCollider>& c) {
    c.field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size)
        .field("isTrigger", &BoxCollider::isTrigger);
}

}  // namespace triform
