#pragma once
// CapsuleCollider: a capsule `height` end to end (at least two radii) along one of the object's
// axes, `radius` thick, round `center`. The height scales with the object's scale along that
// axis, the radius with the larger of the other two.

#include "platform/physics/collider.h"

namespace triform {

template <class T>
class ClassBuilder;

class CapsuleCollider : public Collider {
public:
    /// Local units.
    float radius() const { return radius_; }
    void setRadius(float localRadius) { assign(radius_, localRadius); }
    /// End to end, local units.
    float height() const { return height_; }
    void setHeight(float localHeight) { assign(height_, localHeight); }
    /// The axis it lies along: 0 x, 1 y, 2 z (others count as y).
    int direction() const { return direction_; }
    void setDirection(int axis) { assign(direction_, axis); }

    ShapeKey shapeKey() const override;
    ColliderDesc describe(Vec3 scale) const override;

    static void reflect(ClassBuilder<CapsuleCollider>& c);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace triform
