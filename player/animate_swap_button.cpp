/*
 * Turns the Animator on swapButton on and off as "Car" bodies enter and leave the trigger, both
 * callbacks going through animate().
 */
#include "player/animate_swap_button.h"

#include "platform/animation/animator.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace triform {

void AnimateSwapButton::animate(const SceneObject& other, bool on) {
    if (other.tag() != "Car") return;
    // An unset button, or one without an Animator, is passed over silently.
    if (SceneObject* button = swapButton.get())
        if (Animator* pulse = button->getComponent<Animator>()) pulse->setEnabled(on);
}

void AnimateSwapButton::onTriggerEnter(SceneObject& other) {
    animate(other, true);
}

void AnimateSwapButton::onTriggerLeave(SceneObject& other) {
    animate(other, false);
}

void AnimateSwapButton::reflect(ClassBuilder<AnimateSwapButton>& c) {
    c.field("swapButton", &AnimateSwapButton::swapButton);
}

}  // namespace triform
