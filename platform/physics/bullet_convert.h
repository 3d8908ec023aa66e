#pragma once
// Conversions between the engine's maths types and Bullet's. Bullet is used in single
// precision (the plain Debian libraries); a build against the double-precision headers would
// silently mismatch the libraries' object layouts, so it is refused here.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/physics/pose.h"

static_assert(sizeof(btScalar) == sizeof(float),
              "triform_physics links the single-precision Bullet libraries; "
              "BT_USE_DOUBLE_PRECISION must not be defined");

namespace triform {

inline btVector3 toBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform toBullet(const Pose& p) {
    return btTransform(toBullet(p.rotation), toBullet(p.position));
}

inline Vec3 fromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat fromBullet(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline Pose fromBullet(const btTransform& t) {
    return {fromBullet(t.getOrigin()), fromBullet(t.getRotation())};
}

}  // namespace triform
