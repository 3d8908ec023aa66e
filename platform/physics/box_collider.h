#pragma once
// BoxCollider: a box of `size` centred on `center`, in the object's axes. The navigation system
// reads the fields "center", "size" and "isTrigger" of this class by name.

#include "platform/physics/collider.h"

namespace triform {

template <class T>
class ClassBuilder;

class BoxCollider : public Collider {
public:
    /// Full size along the object's x, y and z axes, local units.
    Vec3 size() const { return size_; }
    void setSize(Vec3 localSize) { assign(size_, localSize); }

    ShapeKey shapeKey() const override;
    ColliderDesc describe(Vec3 scale) const override;

    static void reflect(ClassBuilder<BoxCollider>& c);

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace triform
