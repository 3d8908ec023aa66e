#pragma once
// Keys and gamepad buttons act through the on-screen controls: a key stands for a finger on
// every active control that has a binding (pointer-down, pointer-up or click) calling one of
// the methods its entry names. Key down is the finger going down on those controls
// (pointerDown), key up the finger coming up there (pointerUp, then click), exactly as a tap.
// The table names classes and methods, not objects, so a control works as soon as a scene
// binds it; a key whose controls are not on screen does nothing.
//
// Every key also reaches the engine's input (letters, Escape as the back key, Return, the
// Control keys) and the named axes: "Horizontal" (A/D, Left/Right), "Vertical" (W/S, Up/Down),
// "Jump" (space).
//
// Decisions of ours:
// - Escape while the game runs taps the pause button; while it is frozen (time scale 0) it
//   taps the pause dialogue's resume button; it is also the engine's back key either way.
// - A key held on the keyboard and on a gamepad at once counts as one finger: the control goes
//   down with the first and up with the last.
// - Key repeats of a held key do nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/handle.h"

namespace triform {

class World;
class Button;

/// A method an on-screen control calls: the class's registered name and the method.
struct ControlMethod {
    std::string_view className;
    std::string_view method;
};

/// True when one of the button's bindings (pointer-down, pointer-up or click) calls `m`.
bool buttonCalls(const Button& b, ControlMethod m);

/// The active buttons with a binding calling `m` in any of their lists, in scene order.
std::vector<Button*> controlsCalling(World& world, ControlMethod m);

class KeyControls {
public:
    /// When an entry applies.
    enum class When : std::uint8_t { always, running, frozen };
    struct Entry {
        std::string_view key;
        std::vector<ControlMethod> controls;
        When when = When::always;
    };
    /// The game's table: driving, the robot and dinosaur, the switch button, pause.
    static const std::vector<Entry>& table();

    /// Key names: "a" to "z", "0" to "9", "up", "down", "left", "right", "space", "tab",
    /// "escape", "return", "left-ctrl", "right-ctrl". `source` tells devices apart (0
    /// keyboard, 1 and up gamepads).
    void down(World& world, std::string_view key, int source = 0);
    void up(World& world, std::string_view key, int source = 0);
    /// Every held key comes up without a click (focus loss).
    void releaseAll(World& world);
    /// True while `key` is held by any source.
    bool held(std::string_view key) const;

private:
    struct Held {
        std::string key;
        std::uint32_t sources = 0;  // bit per source
        std::vector<Ref<Button>> pressed;
    };
    Held* find(std::string_view key);
    void release(World& world, Held& h, bool click);
    void updateAxes(World& world);

    std::vector<Held> held_;
};

}  // namespace triform
