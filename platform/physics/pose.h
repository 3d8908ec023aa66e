#pragma once
// A position with a rotation: where a body, collider or wheel is.

#include "platform/base/math.h"

namespace triform {

struct Pose {
    Vec3 position;  ///< units
    Quat rotation;  ///< unit quaternion

    /// `local` taken from this pose's space into the space this pose is in.
    Pose operator*(const Pose& local) const {
        return {position + rotation * local.position, rotation * local.rotation};
    }
    /// A point of this pose's space, in the outer space.
    Vec3 apply(Vec3 point) const { return position + rotation * point; }
    /// The inverse pose (for unit rotations).
    Pose inverse() const {
        const Quat r = rotation.inverse();
        return {r * -position, r};
    }
    bool operator==(const Pose&) const = default;
};

}  // namespace triform
