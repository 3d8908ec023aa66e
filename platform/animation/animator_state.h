#pragma once
// One state of an animator: the clip it plays, the parameters that must all be true for it, and
// how it plays. A scene writes
//   {"clip": "RobotWalk", "when": ["Walk"], "loop": true, "fade": 0.15}
// "when" (default: none, the state that always fits), "loop" (default false: the clip stops on
// its last pose and holds it) and "fade" (seconds of blending in from the pose before, default
// 0.2) may be left out; "clip" names an animation-clip asset.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/assets.h"
#include "platform/scene/registry.h"

namespace triform {

struct AnimatorState {
    static constexpr float kMaxFade = 10.0f;

    std::shared_ptr<const AnimationClip> clip;
    std::vector<std::string> when;  // parameter names, all true
    bool loop = false;
    float fade = 0.2f;
};

/// Loads from the object above; reads as its clip's name.
template <>
struct FieldTraits<AnimatorState> {
    static const FieldOps& ops();
};

}  // namespace triform
