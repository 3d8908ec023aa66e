#pragma once
// A value between a minimum and a maximum, set by dragging a handle. The value is always kept
// within [minValue, maxValue] (the bounds in either order); a value loaded from the scene is
// clamped silently when the slider wakes.
//
// setValue (and a drag) calls onValueChanged in order when the clamped value differs from the
// old one, passing the new value as a float to each binding without an argument of its own.
// setValueWithoutNotify changes the value and calls nothing.

#include <vector>

#include "platform/scene/binding.h"
#include "platform/scene/component.h"

namespace triform {

class Slider : public Component {
public:
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    /// Takes drags; setValue from code works either way.
    bool interactable = true;
    /// Called with the new value when it changes, in order.
    std::vector<Binding> onValueChanged;

    /// Sets the clamped value; calls onValueChanged when it changed.
    void setValue(float v);
    /// Sets the clamped value; calls nothing.
    void setValueWithoutNotify(float v);
    /// A player's drag to `v`: setValue when the slider is interactable, enabled and active in
    /// the hierarchy; false (nothing changes) otherwise.
    bool drag(float v);

    void onWake() override;

    static void reflect(ClassBuilder<Slider>& c);

private:
    float clamped(float v) const;
};

}  // namespace triform
