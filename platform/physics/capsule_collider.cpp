/*
 * Turns a capsule's fields and its object's scale into the shape the PhysicsSystem simulates. The
 * system keeps the last shapeKey() and rebuilds the shape through describe() when the key or the
 * scale differs; writes by field name reach it through fieldsWritten.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"

namespace triform {

Collider::ShapeKey CapsuleCollider::shapeKey() const {
    return {ShapeKind::Capsule,
            {radius_, height_, static_cast<float>(direction_)},
            center_,
            isTrigger_};
}

ColliderDesc CapsuleCollider::describe(Vec3 scale) const {
    const Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    // The PhysicsWorld's capsule lies along y; an x or z capsule is turned onto that axis.
    float along = s.y, across = std::max(s.x, s.z);
    Quat turn;
    if (direction_ == 0) {
        along = s.x;
        across = std::max(s.y, s.z);
        turn = Quat::euler(0, 0, 90);
    } else if (direction_ == 2) {
        along = s.z;
        across = std::max(s.x, s.y);
        turn = Quat::euler(90, 0, 0);
    }
    // With radius 0.5, height 2, direction 2 and scale (1, 3, 2), across is 3 and along is 2,
    // giving radius 1.5 and height 4.
    ColliderDesc d = ColliderDesc::capsule(radius_ * across, height_ * along);
    // The signed scale goes in here, so a mirrored object mirrors its centre while the sizes use
    // magnitudes only.
    d.offset = {center_.scaled(scale), turn};
    d.trigger = isTrigger_;
    return d;
}

void CapsuleCollider::reflect(ClassBuilder<CapsuleCollider>& c) {
    c.field("center", &CapsuleCollider::center_)
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_)
        .field("isTrigger", &CapsuleCollider::isTrigger_)
        .onWrite(&CapsuleCollider::fieldsWritten);
}

}  // namespace triform
