#pragma once
// ThirdPersonCamera: the robot's and the dinosaur's camera. In each late update it moves its
// object towards a point behind and above the followed transform and turns it to look at the
// followed object's chest.
//
// Where it goes: `distance` units behind the target along the target's forward axis flattened
// onto the ground plane, `height` units above the target's origin. The position is smoothed: each
// late update closes the share 1 - exp(-followSharpness x dt) of the gap (dt in seconds of game
// time), so the camera trails a moving target and settles on a still one, and stands still while
// the game is paused. Then it turns to look at the point `lookHeight` units above the target's
// origin. The first late update after the camera is enabled (its object shown) puts it on its
// resting pose at once, so a camera that comes on never sweeps across the level; a new target
// given while it runs is followed smoothly. With no target (or one that is gone) the camera
// stays where it is. It never stands inside a wall or beyond the level's edge: it keeps to the
// clear part of the line from the point it looks at to its resting pose (CameraClearance).
//
// Values, chosen for the robot (2 units tall): distance 6, height 3, lookHeight 1.2,
// followSharpness 6 (about 0.4 s to close 90 % of a gap).
//
// Decisions of ours:
// - The three distances are for a target whose ThirdPersonController has the height
//   `referenceHeight` (1, the robot's); a target with a taller controller has them scaled by its
//   height over that one (the dinosaur, 1.6: 9.6 behind, 4.8 up, looking 1.92 up), so its body
//   and tail do not fill the view. A target without a controller uses them as they are.

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "player/camera_clearance.h"

namespace triform {

template <class T>
class ClassBuilder;

class ThirdPersonCamera : public Component {
public:
    /// The object whose transform the camera follows; empty: it stays put.
    ObjectRef target;
    /// Units behind the target, on the ground plane.
    float distance = 6.0f;
    /// Units above the target's origin.
    float height = 3.0f;
    /// Units above the target's origin of the point looked at.
    float lookHeight = 1.2f;
    /// How fast the camera closes the gap, per second of game time; 0 freezes it.
    float followSharpness = 6.0f;
    /// The ThirdPersonController height the three distances above are for (see the header).
    float referenceHeight = 1.0f;

    /// Follows `t` from the next late update on (an empty handle stops following).
    void setTarget(ObjectRef t) { target = t; }
    /// Puts the camera on its resting pose behind the target at once (no smoothing).
    void snapToTarget();

    /// The resting pose behind `followed`: where the camera settles when the target stands still.
    Vec3 restingPosition(const SceneObject& followed) const;

    void onEnable() override { snap_ = true; }
    void onLateUpdate() override;

    static void reflect(ClassBuilder<ThirdPersonCamera>& c);

private:
    /// The followed object's controller height over `referenceHeight`; 1 without a controller.
    float sizeOf(const SceneObject& followed) const;
    /// Moves share `s` (0 to 1) of the way to the resting pose, keeps clear of what stands
    /// between (`dt` seconds of game time) and looks at the target.
    void follow(const SceneObject& followed, float s, float dt);

    bool snap_ = true;     // the next late update puts the camera in place at once
    bool placed_ = false;  // follow_ holds a pose (false until the first follow)
    Vec3 follow_;          // where the camera would stand with nothing in the way
    Vec3 placedAt_;        // where the last follow put it
    CameraClearance clearance_;
};

}  // namespace triform
