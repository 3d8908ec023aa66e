/*
 * Turns the buttons on screen into a bit set, the set into a line of help, and times how long that
 * help stays up. update() drives it: a changed set is first a candidate, becomes current once it
 * has held long enough, and is marked seen when its text has had its time.
 */
#include "platform/window/controls_hint.h"

#include <algorithm>

#include "platform/scene/world.h"
#include "platform/ui/button.h"

namespace triform {

namespace {

constexpr std::string_view kSeparator = "    ";

}  // namespace

// A line's index is its bit in the seen sets that the window saves, so moving or inserting lines
// changes what saved sets mean. The set is 32 bits wide, which limits the table to 32 lines.
const std::vector<ControlsHint::Line>& ControlsHint::table() {
    static const std::vector<Line> lines = {
        {"W / Up", "accelerate", {"VehicleStandardInput", "raceForwardPointer"}},
        {"W / Up", "walk", {"ThirdPersonController", "moveForwardDown"}},
        {"S / Down", "reverse", {"VehicleStandardInput", "raceReversePointer"}},
        {"S / Down", "walk back", {"ThirdPersonController", "moveBackDown"}},
        {"A D / Left Right", "steer", {"VehicleStandardInput", "SteerPointerLeft"}},
        {"A D / Left Right", "turn", {"ThirdPersonController", "turnLeftDown"}},
        {"Space", "handbrake", {"VehicleStandardInput", "handBrakePointer"}},
        {"Space", "jump", {"ThirdPersonController", "jump"}},
        {"B", "brake", {"VehicleStandardInput", "brakePointer"}},
        {"J", "fire", {"RobotController", "RobotAttackDown"}},
        {"J", "bite", {"RobotController", "Dino_AttackDown"}},
        {"E / Tab", "switch form", {"GameManager", "swap"}},
        {"Esc", "pause", {"PauseScript", "PauseButtonClicked"}},
    };
    return lines;
}

std::uint32_t ControlsHint::onScreen(const World& world) {
    const std::vector<Line>& lines = table();
    std::uint32_t bits = 0;
    world.forEachObject([&](SceneObject& o) {
        const Button* b = o.activeInHierarchy() ? o.getComponent<Button>() : nullptr;
        // A greyed-out button still counts, as interactable is not asked here.
        if (!b || !b->enabled()) return;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (buttonCalls(*b, lines[i].control)) bits |= 1u << i;
    });
    return bits;
}

std::string ControlsHint::text(std::uint32_t bits) {
    const std::vector<Line>& lines = table();
    std::vector<std::string> items;
    std::vector<std::string_view> keys;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!(bits & (1u << i))) continue;
        bool taken = false;
        for (std::string_view k : keys) taken = taken || k == lines[i].keys;
        // The first line of a key wins: with bits 0 and 1 both set, only "W / Up: accelerate" is
        // listed.
        if (taken) continue;
        keys.push_back(lines[i].keys);
        items.push_back(std::string(lines[i].keys) + ": " + std::string(lines[i].does));
    }
    if (items.empty()) return {};
    items.emplace_back("F11: fullscreen");
    std::size_t total = 0;
    for (const std::string& s : items) total += s.size() + kSeparator.size();
    std::string out;
    bool broken = false;
    for (const std::string& s : items) {
        if (!out.empty()) {
            // Breaks once, before the first item that finds half the total written. "Esc: pause"
            // and the F11 item total 14 + 19 = 33; after 10 characters 20 < 33, so they share a
            // row.
            if (!broken && out.size() * 2 >= total) {
                out += '\n';
                broken = true;
            } else {
                out += kSeparator;
            }
        }
        out += s;
    }
    return out;
}

const std::string& ControlsHint::update(const World& world, double seconds) {
    if (world.hierarchyEpoch() != epoch_) {
        epoch_ = world.hierarchyEpoch();
        const std::uint32_t now = onScreen(world);
        // A hierarchy change that leaves the same controls up does not restart the settling time.
        if (now != candidate_) {
            candidate_ = now;
            settled_ = 0;
        }
    }
    settled_ += seconds;
    // If the old set returns before the new one settles, its hint runs on with its time unbroken.
    if (candidate_ != lines_ && settled_ >= kSettleSeconds) {
        lines_ = candidate_;
        shown_ = 0;
        const bool seen = std::find(seen_.begin(), seen_.end(), lines_) != seen_.end();
        text_ = seen ? std::string() : text(lines_);
    }
    if (text_.empty()) return text_;
    shown_ += seconds;
    if (shown_ > kShowSeconds) {
        // Reached once per showing, since the cleared text makes later updates return above.
        seen_.push_back(lines_);
        newlySeen_ = true;
        text_.clear();
    }
    return text_;
}

}  // namespace triform
