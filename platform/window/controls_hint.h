#pragma once
// The controls hint: what the keys do, for the controls on screen. Each line of the table names
// a key, what it does and the control method that gives it that meaning (W walks the robot and
// accelerates the car); the hint lists the lines whose control is on screen (an active button
// with a binding calling it, as KeyControls presses them), a key once, in table order, with
// "F11: fullscreen" last. So the car, the robot and the dinosaur each get their own keys.
//
// The window shows a hint for each set of controls the first time that set is on screen, for a
// few seconds, and marks the set seen in its data folder (one line per set, its `onScreen`
// bits), so a player meets the robot's keys when they first walk, not only the car's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/key_controls.h"

namespace triform {

class World;

class ControlsHint {
public:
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
};

}  // namespace triform
