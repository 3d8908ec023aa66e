#pragma once
// ThirdPersonAnimator: tells the walking robot's and the dinosaur's animator what the body is
// doing, from what the ThirdPersonController on the same object did. Each frame update (game
// time; nothing changes while the game is paused):
//   - ground speed: the object's horizontal distance since the last update over the frame's
//     time. A step faster than `maxSpeed` (the form placed somewhere else, as at a switch of
//     form) counts as standing.
//   - `walk` (parameter "Walk"): ground speed above `walkSpeed`; a walk against a wall that
//     stops the controller is standing.
//   - `airborne` (parameter "Jump"): the controller is not grounded and is either rising after
//     a take-off or more than `airHeight` above the ground, so a step down a kerb stays a walk.
//   - the animator's speed: while walking, ground speed over `strideSpeed` (0.5 to 2), so the
//     feet keep pace at a slow walk; 1 otherwise.
// It moves nothing itself: the animator's states play the clips on the model's parts.

#include <string>

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class ThirdPersonAnimator : public Component {
public:
    static constexpr float kMinPace = 0.5f, kMaxPace = 2.0f;

    /// Ground speed, units per second, above which the body walks.
    float walkSpeed = 0.5f;
    /// Ground speed at which the walk clip plays at its own pace (0: always at its own pace).
    float strideSpeed = 5.0f;
    /// Units above the ground beyond which a fall shows the jump pose.
    float airHeight = 0.3f;
    /// Steps faster than this, units per second, are the object being placed, not walking.
    float maxSpeed = 30.0f;
    /// The animator's parameters this component sets.
    std::string walk = "Walk";
    std::string airborne = "Jump";

    /// The last update's ground speed, units per second.
    float groundSpeed() const { return groundSpeed_; }

    void onEnable() override;
    void onUpdate() override;

    static void reflect(ClassBuilder<ThirdPersonAnimator>& c);

private:
    Vec3 last_;
    bool seen_ = false;  // last_ holds a position of this showing
    float groundSpeed_ = 0;
};

}  // namespace triform
