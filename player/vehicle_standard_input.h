#pragma once
// VehicleStandardInput: turns the on-screen driving buttons (accelerator, reverse, steer left,
// steer right, brake toggle, handbrake) into the four inputs of the vehicle it sits on, written
// to its VehicleController every physics step.
//
// Button handlers take one text: "Down" or "down" on press, "Up" or "up" on release; any other
// text leaves the flag as it is. raceForwardPointer first stores "GameStarted" := 1, whatever
// the text. brakePointer ignores its text and toggles the brake (bind it on press only).
//
// Every frame: the reset key (`resetVehicleKey`, a key code: 13 Return, 27 Escape, a letter's
// character code) going down asks for a reset at the next physics step.
//
// Every physics step, while `target` is set:
//   steer     the `steerAxis` axis (clamped to -1..1); 1 while steer-right is held, then -1
//             while steer-left is held (left wins)
//   handbrake 1 while the handbrake button is held, else 0
//   throttle and brake, with v the vehicle's signed speed, continuous rule:
//     v > 0.1                 throttle = accelerator, brake = reverse
//     else reverse held       throttle = -1, brake = 0 (both pedals at standstill: reverses)
//     else accelerator held   v < -0.1: throttle 0, brake 1; else throttle 1, brake 0
//     else                    throttle 0, brake 0
//   plain rule (continuousForwardAndReverse false): throttle = accelerator, brake = reverse;
//     while a Control key is held, throttle = -reverse and brake 0.
//   brake := 1 while the brake toggle is on, or while "GameStarted" (default 0) is 0, so on a
//   fresh installation the vehicle stays on the full brake until the accelerator's first event.
// The axes `throttleAndBrakeAxis` and `handbrakeAxis` are named for the scene; their values do
// not reach the vehicle.
//
// Decisions of ours:
// - The reset key resets only the player-driven vehicle; a parked vehicle carrying this
//   component drops the request (it would otherwise be lifted where it stands).
// - "breake" is logged once when the handbrake takes hold, not in every step it is held, so
//   holding it does not grow the log by fifty lines a second.
// - settingCarToZeroSpeed clears all six flags, steer-left included: a cleared input should not
//   leave the car turning left. The brake images stay as they are.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;
class VehicleController;

class VehicleStandardInput : public Component {
public:
    /// The vehicle that receives the inputs; found on the same object when unset.
    Ref<VehicleController> target;
    /// Brake button image shown while the toggle is off.
    ObjectRef brakeUp;
    /// Brake button image shown while the toggle is on.
    ObjectRef brakeDown;
    bool continuousForwardAndReverse = true;
    /// Platform axis for steering when no steer button is held.
    std::string steerAxis = "Horizontal";
    /// Named for the scene; not applied.
    std::string throttleAndBrakeAxis = "Vertical";
    /// Named for the scene; not applied.
    std::string handbrakeAxis = "Jump";
    /// Key code that asks for a vehicle reset (13: Return).
    int resetVehicleKey = 13;
    /// Accelerator held.
    bool raceForwardPointerDown = false;
    /// Reverse held.
    bool raceReversePointerUp = false;
    bool steerRightPointer = false;
    bool steerLeftPointer = false;
    /// Handbrake held.
    bool handBrakeFlag = false;
    /// Brake toggle on.
    bool BrakeFlag = false;
    /// A reset is pending.
    bool m_doReset = false;
    /// No operation reads it.
    float speed = 0.0f;

    /// Signed speed in units/s above which the vehicle counts as moving forward (and below the
    /// negative of which, backwards).
    static constexpr float kStandstill = 0.1f;

    /// Accelerator button: stores "GameStarted" := 1, then "Down" / "Up".
    void raceForwardPointer(const std::string& state);
    /// Reverse button.
    void raceReversePointer(const std::string& state);
    void SteerPointerLeft(const std::string& state);
    void SteerPointerRight(const std::string& state);
    /// Handbrake button; logs "handBrakePointer is Down " / "handBrakePointer is Up ".
    void handBrakePointer(const std::string& state);
    /// Brake button: toggles the brake and its two images; the text is ignored.
    void brakePointer(const std::string& state);
    /// Clears the button flags (see the decisions above); the images stay.
    void settingCarToZeroSpeed();

    void onEnable() override;
    void onUpdate() override;
    void onPhysicsStep() override;

    static void reflect(ClassBuilder<VehicleStandardInput>& c);

private:
    bool handbrakeLogged_ = false;
};

}  // namespace triform
