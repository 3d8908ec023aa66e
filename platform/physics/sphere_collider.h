#pragma once
// SphereCollider: a ball of `radius` round `center`; the radius scales with the object's largest
// scale factor.

#include "platform/physics/collider.h"

namespace triform {

template <class T>
class ClassBuilder;

class SphereCollider : public Collider {
public:
    /// Local units.
    float radius() const { return radius_; }
    void setRadius(float localRadius) { assign(radius_, localRadius); }

    ShapeKey shapeKey() const override;
    ColliderDesc describe(Vec3 scale) const override;

    static void reflect(ClassBuilder<SphereCollider>& c);

private:
    float radius_ = 0.5f;
};

}  // namespace triform
