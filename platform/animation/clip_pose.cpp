/*
 * Turns a track and a time into a pose, and a path into the object that pose is for. sampleTrack()
 * finds the two keys around the time and blends them, using slerp() or nlerp() for the rotation.
 * The functions keep no state, so callers hold any cached rotations and pass them in.
 */
#include "platform/animation/clip_pose.h"

#include <cmath>

#include "platform/scene/scene_object.h"

namespace triform {

Quat slerp(Quat a, Quat b, float u) {
    float d = a.dot(b);
    if (d < 0) {  // q and -q are the same rotation: take the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations blend straight, as sin(theta) below would approach 0 as a divisor.
    // This also catches a dot product rounded above 1, for which acos gives NaN.
    if (d > 0.9995f) {
        const Quat q{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u,
                     a.w + (b.w - a.w) * u};
        return q.normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - u) * theta) / s;
    const float wb = std::sin(u * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quat nlerp(Quat a, Quat b, float u) {
    // Without the flip, a pair with a negative dot product would blend the long way round.
    if (a.dot(b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u,
                a.w + (b.w - a.w) * u}
        .normalized();
}

bool sampleTrack(const AnimationClip::Track& track, double t, ClipPose& out, const Quat* rotations,
                 bool arc) {
    const auto& keys = track.keys;
    if (keys.empty()) return false;
    const auto rotation = [&](std::size_t i) {
        return rotations ? rotations[i] : Quat::euler(keys[i].euler);
    };
    if (t <= keys.front().time || keys.size() == 1) {
        out = {keys.front().position, rotation(0)};
        return true;
    }
    if (t >= keys.back().time) {
        out = {keys.back().position, rotation(keys.size() - 1)};
        return true;
    }
    // Finds the last key at or before t, stopping at the final pair. Keys at 0, 0.5 and 1 with t =
    // 0.5 give i = 1 and u = 0, exactly the middle key.
    std::size_t i = 0;
    while (i + 2 < keys.size() && keys[i + 1].time <= t) ++i;
    const AnimationClip::Key& a = keys[i];
    const AnimationClip::Key& b = keys[i + 1];
    const double span = b.time - a.time;
    const float u = span > 0 ? static_cast<float>((t - a.time) / span) : 1.0f;
    const Quat ra = rotation(i), rb = rotation(i + 1);
    out = {a.position + (b.position - a.position) * u, arc ? slerp(ra, rb, u) : nlerp(ra, rb, u)};
    return true;
}

bool trackIsStill(const AnimationClip::Track& track) {
    // Compares angles as written, so 0 and 360 degrees count as different; a track without keys
    // counts as still.
    for (const AnimationClip::Key& k : track.keys)
        if (!(k.position == track.keys.front().position) || !(k.euler == track.keys.front().euler))
            return false;
    return true;
}

SceneObject* objectBelow(SceneObject& root, std::string_view path) {
    SceneObject* at = &root;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty steps are ignored, so "A//B" and "/A/B" lead to the same object as "A/B".
        if (step.empty()) continue;
        SceneObject* next = nullptr;
        // The first child with the name is taken and there is no backtracking: if only a second
        // "A" holds "B", then "A/B" finds nothing.
        for (SceneObject* c : at->children())
            if (c->name() == step) {
                next = c;
                break;
            }
        at = next;
    }
    return at;
}

}  // namespace triform
