#pragma once
// PositionCache: a transform's world position kept between reads. Transform::position() works
// through every parent at each read; code that asks for the same object's position every step
// asks a cache instead. It reads again when the object's local position, its parent or the
// parent's worldVersion() differ from the last read (the world position depends on nothing
// else), and otherwise gives what that read gave, bit for bit.

#include <cstdint>

#include "platform/base/math.h"

namespace triform {

class SceneObject;
class Transform;

class PositionCache {
public:
    /// The world position of `t`, as Transform::position() gives it now. A cache follows one
    /// transform; asked for another, it reads that one.
    Vec3 position(const Transform& t);

private:
    const Transform* transform_ = nullptr;  // compared, never followed
    const SceneObject* parent_ = nullptr;   // likewise
    std::uint64_t parentVersion_ = 0;
    Vec3 local_, world_;
};

}  // namespace triform
