#pragma once
// The transform of a scene object: local position, rotation and scale; the world pose is
// derived through the parents on every read. Setting a world pose keeps the parent.

#include <cstdint>

#include "platform/base/math.h"

namespace triform {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}

    /// The object this transform belongs to.
    SceneObject& object() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    /// Local Euler angles in degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    /// World position.
    Vec3 position() const;
    /// World rotation.
    Quat rotation() const;
    /// World scale (component-wise product of the chain; no shear).
    Vec3 lossyScale() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    /// World Euler angles in degrees, each in [0, 360), pitch within 90 degrees of 0.
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    /// Sets world position and rotation together.
    void setPose(Vec3 worldPosition, Quat worldRotation);

    /// World-space axes of the object.
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    /// A point from this object's local space to world space, and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    /// Turns the object so its forward axis points at `worldPoint` (up stays world up).
    void lookAt(Vec3 worldPoint);

    /// Bumped on every change of this transform (not of its parents); physics and navigation
    /// use it to tell a teleport from their own writes.
    std::uint64_t version() const { return version_; }

private:
    SceneObject* owner_;  // the object embeds this transform
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    std::uint64_t version_ = 0;
};

}  // namespace triform
