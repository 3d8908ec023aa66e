#pragma once
// Keys and named axes. The host (or the scenario runner) feeds key changes and axis values
// between frames; "went down this frame" answers for the frame that follows the change.
// Named axes: "Horizontal", "Vertical", "Jump" (keyboard-mapped by the host).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace triform {

enum class Key : std::uint16_t {
    Escape = 256,  // also the device's back key
    Return,
    LeftControl,
    RightControl,
    // Letters are their lower-case character codes: Key('a').
};

/// The key for a name used in scenarios and key maps: "escape", "return", "left-ctrl",
/// "right-ctrl" or a single letter.
std::optional<Key> keyFromName(std::string_view name);

class Input {
public:
    /// Held down now.
    bool key(Key k) const { return held_[index(k)]; }
    /// Went down this frame.
    bool keyDown(Key k) const { return down_[index(k)]; }
    /// Went up this frame.
    bool keyUp(Key k) const { return up_[index(k)]; }
    /// A named axis, -1 to 1 (0 for an unknown name).
    float axis(std::string_view name) const;

    // Host side.
    void pressKey(Key k);
    void releaseKey(Key k);
    void setAxis(std::string_view name, float value);
    /// Clears the this-frame flags; called by the world at the end of each frame.
    void endFrame();

private:
    static constexpr std::size_t kKeys = 264;
    static std::size_t index(Key k) {
        const auto i = static_cast<std::size_t>(k);
        return i < kKeys ? i : kKeys - 1;
    }
    std::array<bool, kKeys> held_{}, down_{}, up_{};
    std::vector<std::pair<std::string, float>> axes_;
};

}  // namespace triform
