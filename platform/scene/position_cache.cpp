#include "platform/scene/position_cache.h"

#include <cstring>

#include "platform/scene/scene_object.h"

namespace triform {

Vec3 PositionCache::position(const Transform& t) {
    const SceneObject* parent = t.object().parent();
    const std::uint64_t parentVersion = parent ? parent->transform().worldVersion() : 0;
    const Vec3 local = t.localPosition();
    // Bit for bit: a -0 where there was a 0 may give another sign of zero in the world position.
    if (&t == transform_ && parent == parent_ && parentVersion == parentVersion_ &&
        std::memcmp(&local, &local_, sizeof local) == 0)
        return world_;
    transform_ = &t;
    parent_ = parent;
    parentVersion_ = parentVersion;
    local_ = local;
    world_ = t.position();
    return world_;
}

}  // namespace triform
