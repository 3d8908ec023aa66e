#pragma once
// Sampling a keyframed clip's track, shared by the clip player (Animation) and the animator's
// states: linear between position keys, shortest-arc between rotation keys; before a track's
// first key its first key holds, after the last its last.

#include <string_view>

#include "platform/base/math.h"
#include "platform/scene/assets.h"

namespace triform {

class SceneObject;

/// A local position and rotation.
struct ClipPose {
    Vec3 position;
    Quat rotation;
};

/// The spherical blend from `a` (u 0) to `b` (u 1) the short way round.
Quat slerp(Quat a, Quat b, float u);
/// The same by a straight blend, normalised: no trigonometry, and within a degree of the arc
/// for rotations up to 60 degrees apart (the gap between neighbouring keys of a walk).
Quat nlerp(Quat a, Quat b, float u);
/// The pose `track` gives at `t` seconds; false (and `out` untouched) for a track without keys.
/// `rotations`, when given, holds each key's rotation (Quat::euler of its angles), worked out
/// once instead of at every sample. `arc`: rotations blend along the arc (slerp), else nlerp.
bool sampleTrack(const AnimationClip::Track& track, double t, ClipPose& out,
                 const Quat* rotations = nullptr, bool arc = true);
/// Every key of `track` has the same position and angles: its pose never changes.
bool trackIsStill(const AnimationClip::Track& track);
/// The object at `path` ("A/B") below `root`, by direct children's names; "" is `root` itself;
/// nullptr when there is none. Walks the children by name: allocates nothing.
SceneObject* objectBelow(SceneObject& root, std::string_view path);

}  // namespace triform
