/*
 * Keeps a number between two bounds and calls bindings when it changes. Drags use the notifying
 * setter; waking clamps silently.
 */
#include "platform/ui/slider.h"

#include <algorithm>

#include "platform/ui/binding_calls.h"

namespace triform {

float Slider::clamped(float v) const {
    // std::clamp needs its low bound first, so the bounds are sorted: with minValue 10 and
    // maxValue 0, a v of 12 gives 10.
    return std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

void Slider::setValue(float v) {
    const float next = clamped(v);
    // Compared after clamping, so pushing further past a bound already reached calls nothing.
    if (next == value) return;
    value = next;
    callBindings(onValueChanged, *this, "value-changed", Value(static_cast<double>(next)));
}

void Slider::setValueWithoutNotify(float v) {
    value = clamped(v);
}

bool Slider::drag(float v) {
    if (!interactable || !isActiveAndEnabled()) return false;
    setValue(v);
    return true;
}

void Slider::onWake() {
    value = clamped(value);
}

void Slider::reflect(ClassBuilder<Slider>& c) {
    c.field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("interactable", &Slider::interactable)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("setValue", &Slider::setValue)
        .method("setValueWithoutNotify", &Slider::setValueWithoutNotify)
        .method("drag", &Slider::drag);
}

}  // namespace triform
