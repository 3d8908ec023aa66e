/*
 * Measures how fast the object really moved since the previous update and combines that with the
 * controller's ground state to drive two animator parameters and the playback pace. Enabling
 * discards the remembered position, so the first update afterwards reads as standing.
 */
#include "player/third_person_animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "player/third_person_controller.h"

namespace triform {

void ThirdPersonAnimator::onEnable() {
    seen_ = false;  // shown again (a switch of form): no step from where it was hidden
    groundSpeed_ = 0;
}

void ThirdPersonAnimator::onUpdate() {
    const float dt = world().time().deltaTime();
    // Also guards the division by dt below.
    if (dt <= 0) return;
    const Vec3 at = transform().position();
    const Vec3 step{at.x - last_.x, 0, at.z - last_.z};
    const float speed = seen_ ? step.length() / dt : 0.0f;
    // With the defaults, 3 units in 0.02 s is 150 units/s and counts as 0; last_ still moves on,
    // so the next step is measured from the new place.
    groundSpeed_ = speed <= maxSpeed ? speed : 0.0f;
    last_ = at;
    seen_ = true;

    Animator* animator = object().getComponent<Animator>();
    if (!animator) return;
    const ThirdPersonController* controller = object().getComponent<ThirdPersonController>();
    const bool inAir = controller && !controller->grounded() &&
                       (controller->jumping() || controller->groundDistance() > airHeight);
    const bool walking = groundSpeed_ > walkSpeed;
    animator->setBool(walk, walking);
    animator->setBool(airborne, inAir);
    // At strideSpeed 5, a speed of 2 gives 0.4, raised to 0.5, and 12 gives 2.4, cut to 2.
    animator->speed = walking && strideSpeed > 0
                          ? std::clamp(groundSpeed_ / strideSpeed, kMinPace, kMaxPace)
                          : 1.0f;
}

void ThirdPersonAnimator::reflect(ClassBuilder<ThirdPersonAnimator>& c) {
    c.field("walkSpeed", &ThirdPersonAnimator::walkSpeed)
        .range(0, 100)
        .field("strideSpeed", &ThirdPersonAnimator::strideSpeed)
        .range(0, 100)
        .field("airHeight", &ThirdPersonAnimator::airHeight)
        .range(0, 100)
        .field("maxSpeed", &ThirdPersonAnimator::maxSpeed)
        .range(0, 1000)
        .field("walk", &ThirdPersonAnimator::walk)
        .field("airborne", &ThirdPersonAnimator::airborne)
        .method("groundSpeed", &ThirdPersonAnimator::groundSpeed);
}

}  // namespace triform
