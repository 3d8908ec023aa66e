/*
 * Turns key presses into presses of on-screen buttons, and passes them on as engine keys and axes.
 * A first press looks up the key's table rows, finds the active buttons bound to their methods and
 * presses them; the `held_` entry remembers which ones took it, so the release goes to the same
 * buttons. Further devices only add a bit to that entry, and the last one to let go ends it. The
 * axes are worked out afresh from `held_` after each change.
 */
#include "platform/window/key_controls.h"

#include <algorithm>

#include "platform/scene/input.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"

namespace triform {

namespace {

// The target's class name must match exactly; a binding whose target is gone is skipped.
bool anyCalls(const std::vector<Binding>& list, ControlMethod m) {
    for (const Binding& b : list) {
        const Component* target = b.target.get();
        if (target && b.method == m.method && target->className() == m.className) return true;
    }
    return false;
}

/// The engine key a host key name stands for, if any.
std::optional<Key> engineKey(std::string_view name) {
    if (name == "escape" || name == "return" || name == "left-ctrl" || name == "right-ctrl")
        return keyFromName(name);
    // Other names, such as "space", "tab", the arrows and digits, have no engine key here and act
    // only through buttons and axes.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return keyFromName(name);
    return std::nullopt;
}

}  // namespace

bool buttonCalls(const Button& b, ControlMethod m) {
    return anyCalls(b.onPointerDown, m) || anyCalls(b.onPointerUp, m) || anyCalls(b.onClick, m);
}

std::vector<Button*> controlsCalling(World& world, ControlMethod m) {
    std::vector<Button*> out;
    for (Button* b : world.componentsOf<Button>(true))
        if (buttonCalls(*b, m)) out.push_back(b);
    return out;
}

// Built on the first call and shared afterwards; the string views point at literals, so they stay
// valid. A key may have several rows, as Escape does.
const std::vector<KeyControls::Entry>& KeyControls::table() {
    static const std::vector<Entry> entries = [] {
        const std::vector<ControlMethod> forward = {{"VehicleStandardInput", "raceForwardPointer"},
                                                    {"ThirdPersonController", "moveForwardDown"}};
        const std::vector<ControlMethod> back = {{"VehicleStandardInput", "raceReversePointer"},
                                                 {"ThirdPersonController", "moveBackDown"}};
        const std::vector<ControlMethod> left = {{"VehicleStandardInput", "SteerPointerLeft"},
                                                 {"ThirdPersonController", "turnLeftDown"}};
        const std::vector<ControlMethod> right = {{"VehicleStandardInput", "SteerPointerRight"},
                                                  {"ThirdPersonController", "turnRightDown"}};
        const std::vector<ControlMethod> handbrake = {{"VehicleStandardInput", "handBrakePointer"},
                                                      {"ThirdPersonController", "jump"}};
        const std::vector<ControlMethod> swap = {{"GameManager", "swap"}};
        const std::vector<ControlMethod> attack = {{"RobotController", "RobotAttackDown"},
                                                   {"RobotController", "Dino_AttackDown"}};
        return std::vector<Entry>{
            {"w", forward},
            {"up", forward},
            {"s", back},
            {"down", back},
            {"a", left},
            {"left", left},
            {"d", right},
            {"right", right},
            {"space", handbrake},
            {"b", {{"VehicleStandardInput", "brakePointer"}}},
            {"e", swap},
            {"tab", swap},
            {"j", attack},
            {"escape", {{"PauseScript", "PauseButtonClicked"}}, When::running},
            {"escape", {{"PauseScript", "ResumeButtonClicked"}}, When::frozen},
        };
    }();
    return entries;
}

// The pointer holds only until `held_` next grows or shrinks.
KeyControls::Held* KeyControls::find(std::string_view key) {
    for (Held& h : held_)
        if (h.key == key) return &h;
    return nullptr;
}

bool KeyControls::held(std::string_view key) const {
    return std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.key == key; });
}

void KeyControls::down(World& world, std::string_view key, int source) {
    // Sources above 31 share the last bit. Keyboard (1) and first gamepad (2) together make 3; the
    // keyboard's release leaves 2, so the key stays down.
    const std::uint32_t bit = 1u << std::clamp(source, 0, 31);
    if (Held* h = find(key)) {
        h->sources |= bit;  // already down (a repeat, or a second device)
        return;
    }
    Held h{std::string(key), bit, {}};
    // Read once before any button is pressed: if the pause button froze time at once, the same
    // Escape press would otherwise go on to match the resume row.
    const bool frozen = world.time().timeScale() <= 0;
    for (const Entry& e : table()) {
        if (e.key != key) continue;
        if ((e.when == When::running && frozen) || (e.when == When::frozen && !frozen)) continue;
        for (const ControlMethod& m : e.controls)
            for (Button* b : controlsCalling(world, m)) {
                const Ref<Button> ref(b);
                // One button can match several methods, as with the two attack methods of "j";
                // once it has taken the press it is not pressed again.
                if (std::find(h.pressed.begin(), h.pressed.end(), ref) != h.pressed.end()) continue;
                if (b->pointerDown()) h.pressed.push_back(ref);
            }
    }
    if (const auto k = engineKey(key)) world.input().pressKey(*k);
    // Stored even when no button took the press, so that repeats are ignored and the axes see the
    // key. It must come before updateAxes, which reads `held_`.
    held_.push_back(std::move(h));
    updateAxes(world);
}

void KeyControls::up(World& world, std::string_view key, int source) {
    Held* found = find(key);
    // A key that releaseAll has already let go may still send its own release later; that one ends
    // here.
    if (!found) return;
    found->sources &= ~(1u << std::clamp(source, 0, 31));
    if (found->sources != 0) return;
    release(world, *found, true);
}

// `found` must be an element of `held_`, as its address gives the index to erase.
void KeyControls::release(World& world, Held& found, bool click) {
    // The entry is moved out and erased before any button is told, so a handler that asks sees the
    // key as up, and changes to `held_` cannot disturb the loop.
    const Held h = std::move(found);
    held_.erase(held_.begin() + (&found - held_.data()));
    // A button destroyed while the key was down gives null and is passed over.
    for (const Ref<Button>& ref : h.pressed)
        if (Button* b = ref.get()) {
            b->pointerUp();
            if (click) b->click();
        }
    if (const auto k = engineKey(h.key)) world.input().releaseKey(*k);
    updateAxes(world);
}

// Goes from the newest key to the oldest; each release removes one entry, which ends the loop.
void KeyControls::releaseAll(World& world) {
    while (!held_.empty()) release(world, held_.back(), false);
}

void KeyControls::updateAxes(World& world) {
    const auto axis = [&](std::initializer_list<std::string_view> minus,
                          std::initializer_list<std::string_view> plus) {
        // Opposite keys cancel to 0, while "a" with "left" sums to -2 and is clamped to -1.
        float v = 0;
        for (std::string_view k : minus) v -= held(k) ? 1.0f : 0.0f;
        for (std::string_view k : plus) v += held(k) ? 1.0f : 0.0f;
        return std::clamp(v, -1.0f, 1.0f);
    };
    world.input().setAxis("Horizontal", axis({"a", "left"}, {"d", "right"}));
    world.input().setAxis("Vertical", axis({"s", "down"}, {"w", "up"}));
    world.input().setAxis("Jump", held("space") ? 1.0f : 0.0f);
}

}  // namespace triform
