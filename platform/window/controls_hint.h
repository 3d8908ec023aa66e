#pragma once
// The controls hint: what the keys do, for the controls on screen. Each line of the table names
// a key, what it does and the control method that gives it that meaning (W walks the robot and
// accelerates the car); the hint lists the lines whose control is on screen (an active button
// with a binding calling it, as KeyControls presses them), a key once, in table order, with
// "F11: fullscreen" last. So the car, the robot and the dinosaur each get their own keys.
//
// When it shows (an instance, which the window keeps): the hint for a set of controls shows the
// first time that set has stood on screen for `kSettleSeconds` (so the moment between two forms'
// controls during a switch gets none), for `kShowSeconds`; then the set counts as seen and its
// hint never shows again. A set replaced before its time is up is not seen yet. The window keeps
// the seen sets in its data folder (one line per set, its `onScreen` bits), so a player meets
// the robot's keys when they first walk, not only the car's. Times are real seconds.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/window/key_controls.h"

namespace triform {

class World;

class ControlsHint {
public:
    static constexpr double kSettleSeconds = 1.5;
    static constexpr double kShowSeconds = 12.0;

    struct Line {
        std::string_view keys;
        std::string_view does;
        ControlMethod control;
    };
    /// The game's table: driving, the robot and the dinosaur, the switch button, pause.
    static const std::vector<Line>& table();

    /// Bit i set: the control of table line i is on screen. Walks the world once and
    /// allocates nothing.
    static std::uint32_t onScreen(const World& world);

    /// The hint for a set of `onScreen` bits: "KEYS: DOES" per line, a key once, split into
    /// two rows near the middle; "" for none.
    static std::string text(std::uint32_t lines);

    /// A hint that has already shown its time for each of `seen` (sets of `onScreen` bits).
    explicit ControlsHint(std::vector<std::uint32_t> seen = {}) : seen_(std::move(seen)) {}
    /// Follows the controls on screen over `seconds` of real time; the hint to show now ("" for
    /// none). Walks the world only when its hierarchy has changed.
    const std::string& update(const World& world, double seconds);
    /// The sets seen, in the order they became seen.
    const std::vector<std::uint32_t>& seen() const { return seen_; }
    /// True once after the update in which a set became seen (to write the mark down).
    bool takeNewlySeen() { return std::exchange(newlySeen_, false); }

private:
    std::vector<std::uint32_t> seen_;
    std::uint64_t epoch_ = ~std::uint64_t{0};
    std::uint32_t candidate_ = 0, lines_ = 0;
    double settled_ = 0, shown_ = 0;
    std::string text_;
    bool newlySeen_ = false;
};

}  // namespace triform
