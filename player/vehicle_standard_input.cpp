/*
 * Collects button events and key presses between physics steps and turns them into one call to the
 * vehicle per step. The button handlers only change flags, and onUpdate only records a reset
 * request, so nothing reaches the vehicle until onPhysicsStep reads those flags together with the
 * steering axis, the vehicle's speed and the stored "GameStarted" value. Within a step the inputs
 * are written first and a pending reset is carried out after them. Without a target both onUpdate
 * and onPhysicsStep return early, while the flags keep following the buttons.
 */
#include "player/vehicle_standard_input.h"

#include <algorithm>
#include <optional>

#include "core/stored_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/input.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "player/vehicle_controller.h"

namespace triform {

namespace {

// "Down" / "down" -> true, "Up" / "up" -> false; any other text changes nothing.
void drive(bool& flag, const std::string& state) {
    if (state == "Down" || state == "down")
        flag = true;
    else if (state == "Up" || state == "up")
        flag = false;
}

// A handle that resolves to no object is skipped, so the brake still toggles when an image is not
// set.
void show(const ObjectRef& o, bool visible) {
    if (SceneObject* obj = o.get()) obj->setActive(visible);
}

// A key code as the scene writes it: 13 Return, 27 Escape, a letter's character code.
std::optional<Key> keyForCode(int code) {
    if (code == 13) return Key::Return;
    if (code == 27) return Key::Escape;
    // Capital letters become the lower-case key: code 82 ('R') gives 114 ('r').
    if (code >= 'A' && code <= 'Z') return Key(static_cast<std::uint16_t>(code - 'A' + 'a'));
    // Covers 33 to 126 as they are. Space (32) is outside the range and gives no key, which leaves
    // the reset switched off.
    if (code > 32 && code < 127) return Key(static_cast<std::uint16_t>(code));
    return std::nullopt;
}

}  // namespace

void VehicleStandardInput::raceForwardPointer(const std::string& state) {
    // onPhysicsStep holds the full brake while this value is 0, so this write is what lets the
    // vehicle move.
    world().prefs().setInt(kGameStartedKey, 1);
    drive(raceForwardPointerDown, state);
}

void VehicleStandardInput::raceReversePointer(const std::string& state) {
    drive(raceReversePointerUp, state);
}

void VehicleStandardInput::SteerPointerLeft(const std::string& state) {
    drive(steerLeftPointer, state);
}

void VehicleStandardInput::SteerPointerRight(const std::string& state) {
    drive(steerRightPointer, state);
}

void VehicleStandardInput::handBrakePointer(const std::string& state) {
    if (state == "Up" || state == "up") world().log("handBrakePointer is Up ");
    if (state == "Down" || state == "down") world().log("handBrakePointer is Down ");
    drive(handBrakeFlag, state);
}

void VehicleStandardInput::brakePointer(const std::string& /*state*/) {
    // The flag flips first and the branch then follows its new value. Both images are set each
    // time, so a press brings them in line with the flag even after settingCarToZeroSpeed has
    // cleared it alone.
    BrakeFlag = !BrakeFlag;
    if (BrakeFlag) {
        show(brakeUp, false);
        show(brakeDown, true);
        world().log("brakePointer is Dow");
    } else {
        world().log("brakePointer is Up");
        show(brakeUp, true);
        show(brakeDown, false);
    }
}

// Touches only the flags, not the vehicle: the next physics step passes on the released pedals. A
// pending reset and the steering axis are unaffected.
void VehicleStandardInput::settingCarToZeroSpeed() {
    raceForwardPointerDown = false;
    raceReversePointerUp = false;
    steerRightPointer = false;
    steerLeftPointer = false;
    handBrakeFlag = false;
    BrakeFlag = false;
}

void VehicleStandardInput::onEnable() {
    // A target already set is kept; the search on the own object runs only while there is none.
    if (!target) target = Ref<VehicleController>(object().getComponent<VehicleController>());
}

void VehicleStandardInput::onUpdate() {
    if (!target) return;
    const std::optional<Key> key = keyForCode(resetVehicleKey);
    // The press is kept in a flag because frames and physics steps do not run in lockstep;
    // onPhysicsStep clears it.
    if (key && world().input().keyDown(*key)) m_doReset = true;
}

void VehicleStandardInput::onPhysicsStep() {
    VehicleController* vehicle = target.get();
    if (!vehicle) return;
    const Input& input = world().input();

    float steer = std::clamp(input.axis(steerAxis), -1.0f, 1.0f);
    if (steerRightPointer) steer = 1;
    if (steerLeftPointer) steer = -1;
    const float forward = raceForwardPointerDown ? 1.0f : 0.0f;
    const float reverse = raceReversePointerUp ? 1.0f : 0.0f;
    const float handbrake = handBrakeFlag ? 1.0f : 0.0f;
    if (handBrakeFlag && !handbrakeLogged_) world().log("breake");
    // Stored on release too, so the next press is logged again.
    handbrakeLogged_ = handBrakeFlag;

    float throttle = 0;
    float brake = 0;
    if (continuousForwardAndReverse) {
        // Example with reverse held from v = 5: brake 1 until v is down to 0.1, then throttle -1.
        // With the accelerator held from v = -3, brake 1 until v reaches -0.1, then throttle 1.
        const float v = vehicle->speed();
        if (v > kStandstill) {
            throttle = forward;
            brake = reverse;
        } else if (raceReversePointerUp) {
            throttle = -1;
        } else if (raceForwardPointerDown) {
            if (v < -kStandstill)
                brake = 1;
            else
                throttle = 1;
        }
    } else if (input.key(Key::LeftControl) || input.key(Key::RightControl)) {
        throttle = -reverse;
    } else {
        throttle = forward;
        brake = reverse;
    }
    // Comes after both rules so that it overrides their brake value; the throttle they chose is
    // still passed on.
    if (BrakeFlag || world().prefs().getInt(kGameStartedKey, kGameStartedDefault) == 0) brake = 1;

    vehicle->setInputs(steer, throttle, brake, handbrake);
    if (m_doReset) {
        if (vehicle->playerControlled) vehicle->reset();
        // Cleared even when the reset was skipped, so a press made while the vehicle was parked
        // does not take effect once it is selected.
        m_doReset = false;
    }
}

void VehicleStandardInput::reflect(ClassBuilder<VehicleStandardInput>& c) {
    c.field("target", &VehicleStandardInput::target)
        .field("brakeUp", &VehicleStandardInput::brakeUp)
        .field("brakeDown", &VehicleStandardInput::brakeDown)
        .field("continuousForwardAndReverse", &VehicleStandardInput::continuousForwardAndReverse)
        .field("steerAxis", &VehicleStandardInput::steerAxis)
        .field("throttleAndBrakeAxis", &VehicleStandardInput::throttleAndBrakeAxis)
        .field("handbrakeAxis", &VehicleStandardInput::handbrakeAxis)
        .field("resetVehicleKey", &VehicleStandardInput::resetVehicleKey)
        .field("raceForwardPointerDown", &VehicleStandardInput::raceForwardPointerDown)
        .field("raceReversePointerUp", &VehicleStandardInput::raceReversePointerUp)
        .field("steerRightPointer", &VehicleStandardInput::steerRightPointer)
        .field("steerLeftPointer", &VehicleStandardInput::steerLeftPointer)
        .field("handBrakeFlag", &VehicleStandardInput::handBrakeFlag)
        .field("BrakeFlag", &VehicleStandardInput::BrakeFlag)
        .field("m_doReset", &VehicleStandardInput::m_doReset)
        .field("speed", &VehicleStandardInput::speed)
        .method("raceForwardPointer", &VehicleStandardInput::raceForwardPointer)
        .method("raceReversePointer", &VehicleStandardInput::raceReversePointer)
        .method("SteerPointerLeft", &VehicleStandardInput::SteerPointerLeft)
        .method("SteerPointerRight", &VehicleStandardInput::SteerPointerRight)
        .method("handBrakePointer", &VehicleStandardInput::handBrakePointer)
        .method("brakePointer", &VehicleStandardInput::brakePointer)
        .method("settingCarToZeroSpeed", &VehicleStandardInput::settingCarToZeroSpeed);
}

}  // namespace triform
