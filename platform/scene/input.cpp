/*
 * Turns key and axis changes into state that can be read during a frame. Presses and releases set
 * one-frame flags beside the lasting held state, and endFrame clears only the flags.
 */
#include "platform/scene/input.h"

#include <algorithm>

namespace triform {

std::optional<Key> keyFromName(std::string_view name) {
    if (name == "escape" || name == "back") return Key::Escape;
    if (name == "return" || name == "enter") return Key::Return;
    if (name == "left-ctrl") return Key::LeftControl;
    if (name == "right-ctrl") return Key::RightControl;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<Key>(name[0]);
    // Capitals fold to the lower-case key: 'Q' is 81 - 65 + 97 = 113, the code of 'q'.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
        return static_cast<Key>(name[0] - 'A' + 'a');
    return std::nullopt;
}

float Input::axis(std::string_view name) const {
    for (const auto& [n, v] : axes_)
        if (n == name) return v;
    return 0.0f;
}

void Input::pressKey(Key k) {
    const std::size_t i = index(k);
    // A repeated press of a held key does not count as going down again.
    if (!held_[i]) down_[i] = true;
    held_[i] = true;
}

void Input::releaseKey(Key k) {
    const std::size_t i = index(k);
    if (held_[i]) up_[i] = true;
    held_[i] = false;
}

void Input::setAxis(std::string_view name, float value) {
    // Out-of-range values are limited, so 1.5 is stored as 1.
    value = std::clamp(value, -1.0f, 1.0f);
    for (auto& [n, v] : axes_) {
        if (n == name) {
            v = value;
            return;
        }
    }
    axes_.emplace_back(std::string(name), value);
}

void Input::endFrame() {
    down_.fill(false);
    up_.fill(false);
}

}  // namespace triform
