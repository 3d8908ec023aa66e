#include "player/camera_clearance.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_system.h"

namespace triform {

Vec3 CameraClearance::place(World& world, Vec3 pivot, Vec3 wanted, const SceneObject* player,
                            float dt, bool snap) {
    const Vec3 line = wanted - pivot;
    const float full = line.length();
    if (full < 1e-4f) return wanted;
    const Vec3 dir = line * (1.0f / full);
    float clear = full;
    if (const auto hit = sphereCast(world, pivot, kRadius, dir, full, player))
        clear = std::max(0.0f, hit->distance);
    // Kept as the distance short of the wanted place, so a camera whose pivot jumps (a new
    // target) or whose wanted place moves keeps its easing.
    const float blocked = full - clear;
    if (snap || blocked >= short_) {
        short_ = blocked;
    } else if (dt > 0) {
        short_ += (blocked - short_) * (1.0f - std::exp(-kEaseOut * dt));
    }
    const float reach = std::clamp(full - short_, 0.0f, clear);
    return pivot + dir * reach;
}

}  // namespace triform
