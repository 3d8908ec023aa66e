#pragma once
// A pressable control. A click, a pointer-down and a pointer-up each call their bindings in
// order, and only while the button takes input: interactable, enabled and on an object active
// in the hierarchy. A refused press calls nothing and returns false.
//
// A button held down (a pointer-down not yet followed by its pointer-up) that is hidden, leaves
// the active hierarchy or is disabled is released there and then: its pointer-up bindings run
// once. The finger that held it comes up later on a button that takes no input, so without this
// the control would stay held behind the player's back (the accelerator under a form switch).

#include <vector>

#include "platform/scene/binding.h"
#include "platform/scene/component.h"

namespace triform {

class Button : public Component {
public:
    /// Takes presses; a host greys out a button that does not.
    bool interactable = true;
    /// Called on a click (a press released over the button), in order.
    std::vector<Binding> onClick;
    /// Called when a pointer goes down / comes up on the button, in order.
    std::vector<Binding> onPointerDown;
    std::vector<Binding> onPointerUp;

    /// Interactable, enabled and active in the hierarchy.
    bool takesInput() { return interactable && isActiveAndEnabled(); }
    /// A player's click: calls onClick when the button takes input; false when refused.
    bool click();
    /// Pointer down / up: calls onPointerDown / onPointerUp likewise.
    bool pointerDown();
    bool pointerUp();

    void onDisable() override;

    static void reflect(ClassBuilder<Button>& c);

private:
    bool held_ = false;
};

}  // namespace triform
