#pragma once
// ThirdPersonController: moves the walking robot and the dinosaur with the robot controls, keeps
// them on the ground, lets them fall and jump, and tells of each landing (the Landed event,
// which the level manager answers with its landing dust).
//
// Controls, summed and each clamped to -1..1:
//   walk  = forward button - back button + the "Vertical" axis + the stick's vertical value
//   turn  = right button - left button + the "Horizontal" axis + the stick's horizontal value
//   jump  = the jump button (one take-off per press) or the "Jump" axis held above 0.5
// The buttons are bindable to a control's pointer down / up; a button stays held until its up
// comes, also while this object is hidden, so one control can drive the robot and the
// dinosaur alike.
//
// Each frame update, with dt the frame's game time (nothing happens while the game is paused):
//   1. Turns by turn x turnSpeed x dt about the vertical axis and stands upright (pitch and roll
//      are dropped).
//   2. Walks walk x moveSpeed x dt along its forward axis on the ground plane; a solid collider
//      ahead (a ray at the object's origin) stops it `radius` units short of it.
//   3. The ground test: a downward physics ray from the object's origin; the ground distance is
//      the ray's hit distance minus `height` (from the origin down to the feet); no hit within
//      `height` + `groundProbe` units means no ground. Grounded: ground distance at most
//      `minGroundDistance` and not moving upwards.
//   4. Landing: grounded, not jumping and more than 0.05 units above the ground raises Landed
//      with this object (the level manager spawns one dust at its first child unless one is
//      alive: `partcheck`).
//   5. Grounded: it settles on the ground (feet on the hit point; this also climbs steps lower
//      than `height`), vertical speed 0; a jump wanted now takes off at `jumpSpeed`.
//      Airborne: gravity pulls at `gravity`; a fall that would reach the ground stops halfway
//      between 0.05 units and `minGroundDistance` above it, so the next update lands there
//      (that landing is what the dust marks) and then settles.
// "Jumping" is the rising part of a jump: from the take-off until the vertical speed turns
// downwards. The controller never moves the object sideways out of walls it already stands in.

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class ThirdPersonController : public Component {
public:
    /// Walking speed at full input, units per second.
    float moveSpeed = 5.0f;
    /// Turning speed at full input, degrees per second.
    float turnSpeed = 150.0f;
    /// Upward speed at take-off, units per second (a jump of about 1.2 units).
    float jumpSpeed = 7.0f;
    /// Downward acceleration while airborne, units per second squared.
    float gravity = 20.0f;
    /// Units from the object's origin down to its feet (robot 1, dinosaur 1.6).
    float height = 1.0f;
    /// Units kept between the object's origin and a wall ahead.
    float radius = 0.45f;
    /// Grounded at most this many units above the ground.
    float minGroundDistance = 0.1f;
    /// How far below the feet the ground test looks, units.
    float groundProbe = 50.0f;

    /// Above this many units over the ground a grounded landing raises dust.
    static constexpr float kDustClearance = 0.05f;

    // On-screen controls: pointer down / up of each button.
    void moveForwardDown() { forward_ = true; }
    void moveForwardUp() { forward_ = false; }
    void moveBackDown() { back_ = true; }
    void moveBackUp() { back_ = false; }
    void turnLeftDown() { left_ = true; }
    void turnLeftUp() { left_ = false; }
    void turnRightDown() { right_ = true; }
    void turnRightUp() { right_ = false; }
    /// One take-off at the next update that finds the object grounded (dropped otherwise).
    void jump() { jumpPressed_ = true; }
    /// A stick's horizontal (turn) and vertical (walk) values, -1 to 1; 0 when released.
    void stickHorizontal(float v) { stickX_ = v; }
    void stickVertical(float v) { stickY_ = v; }

    /// The last ground test: grounded, rising after a take-off, and the ground distance in
    /// units (a large value when there was no ground).
    bool grounded() const { return grounded_; }
    bool jumping() const { return jumping_; }
    float groundDistance() const { return groundDistance_; }
    /// Units per second, upwards positive.
    float verticalSpeed() const { return verticalSpeed_; }

    void onEnable() override;
    void onUpdate() override;

    /// Raised with the landing character's object at each landing (step 4). The player folder
    /// does not know who listens: the level manager does.
    static Event<void(SceneObject&)> Landed;

    static void reflect(ClassBuilder<ThirdPersonController>& c);

private:
    float walkInput() const;
    float turnInput() const;
    bool jumpWanted() const;
    /// Step 2: walks `step` units along `direction` (unit, flat), short of walls.
    void walk(Vec3 direction, float step);
    /// Step 3: the ground distance below the object now.
    float measureGround() const;

    bool forward_ = false, back_ = false, left_ = false, right_ = false;
    bool jumpPressed_ = false;
    float stickX_ = 0, stickY_ = 0;
    bool grounded_ = false;
    bool jumping_ = false;
    float groundDistance_ = 0;
    float verticalSpeed_ = 0;
};

}  // namespace triform
