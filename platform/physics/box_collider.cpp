/*
 * Scales the box's local size and center into a collider description, and registers its fields by
 * name.
 */
#include "platform/physics/box_collider.h"

#include <cmath>

#include "platform/scene/registry.h"

namespace triform {

Collider::ShapeKey BoxCollider::shapeKey() const {
    return {ShapeKind::Box, size_, center_, isTrigger_};
}

ColliderDesc BoxCollider::describe(Vec3 scale) const {
    const Vec3 s = size_.scaled(scale);
    // Half sizes stay positive under mirroring: size 2 at scale -3 gives 3, while the offset keeps
    // its sign.
    ColliderDesc d =
        ColliderDesc::box({std::fabs(s.x) / 2, std::fabs(s.y) / 2, std::fabs(s.z) / 2});
    d.offset.position = center_.scaled(scale);
    d.trigger = isTrigger_;
    return d;
}

void BoxCollider::reflect(ClassBuilder<BoxCollider>& c) {
    // Renaming one of these leaves box colliders out of the navigation mesh.
    c.field("center", &BoxCollider::center_)
        .field("size", &BoxCollider::size_)
        .field("isTrigger", &BoxCollider::isTrigger_)
        .onWrite(&BoxCollider::fieldsWritten);
}

}  // namespace triform
