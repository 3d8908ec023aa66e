#pragma once
// AnimateSwapButton: a zone of the level where the form switch helps. While a body tagged "Car"
// is inside the trigger volume of its own object, the switch button's animator runs to draw the
// player's eye: it is enabled when such a body enters and disabled when it leaves. Bodies with
// any other tag ("Player", "Truck", ...) are ignored. A press of the switch button also stops
// the animator (GameManager), so it starts again only at the next entry.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;

class AnimateSwapButton : public Component {
public:
    /// The switch button; it carries the Animator.
    ObjectRef swapButton;

    void onTriggerEnter(SceneObject& other) override;
    void onTriggerLeave(SceneObject& other) override;

    static void reflect(ClassBuilder<AnimateSwapButton>& c);

private:
    void animate(const SceneObject& other, bool on);
};

}  // namespace triform
