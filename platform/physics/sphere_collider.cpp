/*
 * Gives the ball's fields in two forms: an unscaled key and a description with the object's scale
 * worked in.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"

namespace triform {

Collider::ShapeKey SphereCollider::shapeKey() const {
    return {ShapeKind::Sphere, {radius_, 0, 0}, center_, isTrigger_};
}

ColliderDesc SphereCollider::describe(Vec3 scale) const {
    // Signs are dropped so that a mirrored object keeps a positive radius: scale (-2, 1, 0.5)
    // turns radius 0.5 into 1.
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    ColliderDesc d = ColliderDesc::sphere(radius_ * largest);
    // The offset takes the scale with its signs, unlike the radius.
    d.offset.position = center_.scaled(scale);
    d.trigger = isTrigger_;
    return d;
}

void SphereCollider::reflect(ClassBuilder<SphereCollider>& c) {
    c.field("center", &SphereCollider::center_)
        .field("radius", &SphereCollider::radius_)
        .field("isTrigger", &SphereCollider::isTrigger_)
        .onWrite(&SphereCollider::fieldsWritten);
}

}  // namespace triform
