/*
 * Turns buttons, axes and stick values into a new pose once per frame, using rays for walls and
 * ground instead of a simulated body. The order matters: the turn sets the forward axis the walk
 * uses, and the ground test measures below the place walked to. The landing test needs the
 * clearance that settling then removes. Vertical speed and the jumping flag carry a jump or fall
 * from one update to the next.
 */
#include "player/third_person_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/physics/physics_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

// One event shared by all controllers; its argument tells which character landed.
Event<void(SceneObject&)> ThirdPersonController::Landed;

namespace {
// Infinity fails the test against minGroundDistance by itself, so missing ground counts as
// airborne.
constexpr float kNoGround = std::numeric_limits<float>::infinity();

float clampUnit(float v) {
    return std::clamp(v, -1.0f, 1.0f);
}
}  // namespace

void ThirdPersonController::onEnable() {
    // A model shown again starts from rest: no fall speed or take-off left from before.
    verticalSpeed_ = 0;
    jumping_ = false;
    // A press made while the object was disabled is dropped, whereas held buttons and stick values
    // are kept.
    jumpPressed_ = false;
}

float ThirdPersonController::walkInput() const {
    const float buttons = (forward_ ? 1.0f : 0.0f) - (back_ ? 1.0f : 0.0f);
    // The clamp comes after the sum, so sources can offset each other but never exceed full speed:
    // forward button 1 plus stick 0.5 gives 1, back button -1 plus stick 0.5 gives -0.5.
    return clampUnit(buttons + world().input().axis("Vertical") + stickY_);
}

float ThirdPersonController::turnInput() const {
    const float buttons = (right_ ? 1.0f : 0.0f) - (left_ ? 1.0f : 0.0f);
    return clampUnit(buttons + world().input().axis("Horizontal") + stickX_);
}

// The button is a stored press, the axis a level: holding the axis takes off again at each
// landing.
bool ThirdPersonController::jumpWanted() const {
    return jumpPressed_ || world().input().axis("Jump") > 0.5f;
}

void ThirdPersonController::walk(Vec3 direction, float step) {
    if (step == 0) return;
    Transform& t = transform();
    // Walking backwards flips the direction, so the wall ray points the way the object moves.
    const Vec3 along = step > 0 ? direction : -direction;
    float reach = std::fabs(step);
    // The ray is longer than the step by the radius, to see walls the step would bring too near.
    // With radius 0.45, a step of 0.1 and a wall at 0.5, the reach becomes 0.05. An object already
    // closer gets 0 and is not pushed back.
    if (const auto wall = raycast(world(), t.position(), along, reach + radius))
        reach = std::min(reach, std::max(0.0f, wall->distance - radius));
    t.setPosition(t.position() + along * reach);
}

float ThirdPersonController::measureGround() const {
    // The result is negative when the ground lies above the feet: a hit at 0.7 with height 1 gives
    // -0.3, and settling then lifts the object by 0.3.
    const auto hit = raycast(world(), transform().position(), -Vec3::up(), height + groundProbe);
    return hit ? hit->distance - height : kNoGround;
}

void ThirdPersonController::onUpdate() {
    const float dt = world().time().deltaTime();
    if (dt <= 0) return;
    Transform& t = transform();

    // 1. Turn, upright.
    const float yaw = t.eulerAngles().y + turnInput() * turnSpeed * dt;
    t.setRotation(Quat::euler(0, yaw, 0));

    // 2. Walk on the ground plane.
    walk(t.forward(), walkInput() * moveSpeed * dt);

    // 3. Ground test.
    groundDistance_ = measureGround();
    // Without the speed test, the update after a take-off would still find the ground within reach
    // and cancel the jump.
    grounded_ = groundDistance_ <= minGroundDistance && verticalSpeed_ <= 0;
    if (grounded_) jumping_ = false;

    // 4. Landing.
    if (grounded_ && !jumping_ && groundDistance_ > kDustClearance) Landed.raise(object());

    // 5. Settle or fall.
    const bool takeOff = jumpWanted();
    // The press is used up whether or not a take-off follows, so one made in mid-air does not fire
    // on landing.
    jumpPressed_ = false;
    Vec3 p = t.position();
    if (grounded_) {
        p.y -= groundDistance_;
        verticalSpeed_ = 0;
        if (takeOff) {
            verticalSpeed_ = jumpSpeed;
            jumping_ = true;
            grounded_ = false;
        }
    } else {
        verticalSpeed_ -= gravity * dt;
        float dy = verticalSpeed_ * dt;
        // With the default 0.1 the stop height is 0.075: low enough to count as grounded, high
        // enough to exceed the dust clearance and raise Landed. A minGroundDistance of 0.05 or
        // less leaves no such band, so half of it is used.
        const float landing = minGroundDistance > kDustClearance
                                  ? (kDustClearance + minGroundDistance) * 0.5f
                                  : minGroundDistance * 0.5f;
        // A fall of 0.4 from 0.3 above the ground would pass through it, so dy becomes 0.075 - 0.3
        // = -0.225. The min with 0 keeps an object already below the stop height from being
        // lifted.
        if (dy < 0 && groundDistance_ != kNoGround && groundDistance_ + dy < landing)
            dy = std::min(0.0f, landing - groundDistance_);
        p.y += dy;
        if (verticalSpeed_ <= 0) jumping_ = false;
    }
    t.setPosition(p);
}

void ThirdPersonController::reflect(ClassBuilder<ThirdPersonController>& c) {
    c.field("moveSpeed", &ThirdPersonController::moveSpeed)
        .field("turnSpeed", &ThirdPersonController::turnSpeed)
        .field("jumpSpeed", &ThirdPersonController::jumpSpeed)
        .field("gravity", &ThirdPersonController::gravity)
        .field("height", &ThirdPersonController::height)
        .field("radius", &ThirdPersonController::radius)
        .field("minGroundDistance", &ThirdPersonController::minGroundDistance)
        .field("groundProbe", &ThirdPersonController::groundProbe)
        .method("moveForwardDown", &ThirdPersonController::moveForwardDown)
        .method("moveForwardUp", &ThirdPersonController::moveForwardUp)
        .method("moveBackDown", &ThirdPersonController::moveBackDown)
        .method("moveBackUp", &ThirdPersonController::moveBackUp)
        .method("turnLeftDown", &ThirdPersonController::turnLeftDown)
        .method("turnLeftUp", &ThirdPersonController::turnLeftUp)
        .method("turnRightDown", &ThirdPersonController::turnRightDown)
        .method("turnRightUp", &ThirdPersonController::turnRightUp)
        .method("jump", &ThirdPersonController::jump)
        .method("stickHorizontal", &ThirdPersonController::stickHorizontal)
        .method("stickVertical", &ThirdPersonController::stickVertical);
}

}  // namespace triform
