/*
 * Turns clicks and pointer events into calls of the button's bindings, refusing them while
 * takesInput() is false. held_ remembers a press until its release, so onDisable() can send the
 * pointer-up that would otherwise be missing.
 */
#include "platform/ui/button.h"

#include "platform/ui/binding_calls.h"

namespace triform {

bool Button::click() {
    if (!takesInput()) return false;
    callBindings(onClick, *this, "click");
    return true;
}

bool Button::pointerDown() {
    if (!takesInput()) return false;
    held_ = true;
    callBindings(onPointerDown, *this, "pointer-down");
    return true;
}

bool Button::pointerUp() {
    if (!takesInput()) return false;
    held_ = false;
    callBindings(onPointerUp, *this, "pointer-up");
    return true;
}

void Button::onDisable() {
    if (!held_) return;
    // Cleared before the call, so a binding that leads back here does not send a second release.
    held_ = false;
    callBindings(onPointerUp, *this, "pointer-up");
}

void Button::reflect(ClassBuilder<Button>& c) {
    c.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("onPointerDown", &Button::onPointerDown)
        .field("onPointerUp", &Button::onPointerUp)
        .method("takesInput", &Button::takesInput)
        .method("click", &Button::click)
        .method("pointerDown", &Button::pointerDown)
        .method("pointerUp", &Button::pointerUp);
}

}  // namespace triform
