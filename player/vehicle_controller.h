#pragma once
// VehicleController: one vehicle of the vehicle physics (the truck, the car, the second car).
// It turns the four driving inputs into the torques and steering angles of its wheel
// colliders; the body itself is the Rigidbody on its object (or the nearest one above it).
//
// - Inputs: steering -1 (full left) to 1 (full right), throttle -1 (full reverse) to 1 (full
//   forward), brake 0 to 1, handbrake 0 to 1; out-of-range values are clamped, values that are
//   not numbers count as 0. They reach the wheels at once, so they act from the next physics
//   step on, whichever component writes them first in a step.
// - Only the player-driven vehicle takes inputs: while `playerControlled` is false (the
//   VehiclePhysics manager sets it) the setters change nothing and the vehicle stands parked:
//   no drive, wheels straight, every wheel on the full brake. Switching control off or on
//   clears the inputs.
// - Wheels: `wheels` lists them; left empty, the WheelColliders on the object and its
//   descendants are used, in scene order (looked up again while there are none, so colliders
//   built at start are found). `steerWheels` and `driveWheels` are indexes into that list;
//   left empty, the wheels ahead of the vehicle's origin steer and every wheel drives. The
//   handbrake acts on the wheels that do not steer.
// - Torques per wheel at full input: maxMotorTorque on each driven wheel, maxBrakeTorque on
//   each wheel, handbrakeTorque added on each wheel that does not steer; maxSteerAngle in
//   degrees at full lock.

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;
class Rigidbody;
class WheelCollider;

class VehicleController : public Component {
public:
    std::vector<Ref<WheelCollider>> wheels;
    std::vector<int> steerWheels;
    std::vector<int> driveWheels;
    /// N·m on each driven wheel at full throttle.
    float maxMotorTorque = 400.0f;
    /// N·m on each wheel at full brake.
    float maxBrakeTorque = 1500.0f;
    /// Degrees at full steering.
    float maxSteerAngle = 30.0f;
    /// N·m added on each wheel that does not steer at full handbrake.
    float handbrakeTorque = 3000.0f;
    /// True while this is the player-driven vehicle (set by VehiclePhysics).
    bool playerControlled = false;
    /// The inputs as they stand (see the rules above).
    float steering = 0.0f;
    float throttle = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;

    /// Steering input, -1 (full left) to 1 (full right).
    void setSteering(float value);
    /// Throttle input, -1 (full reverse) to 1 (full forward).
    void setThrottle(float value);
    /// Brake input, 0 to 1.
    void setBrake(float value);
    /// Handbrake input, 0 to 1.
    void setHandbrake(float value);
    /// All four inputs at once (one pass over the wheels), with the setters' rules.
    void setInputs(float steer, float throttleInput, float brakeInput, float handbrakeInput);
    /// Hands the vehicle to the player (true) or parks it (false); clears the inputs.
    void setPlayerControlled(bool controlled);
    /// Signed speed along the vehicle's forward axis, units/s (positive forward).
    float speed() const;
    /// Stands the vehicle upright where it is: lifted 1 unit, its heading kept, at rest.
    void reset();
    /// The vehicle's body: the Rigidbody on its object or the nearest one above, or nullptr.
    Rigidbody* body() const;

    void onStart() override;
    void onPhysicsStep() override;

    static void reflect(ClassBuilder<VehicleController>& c);

private:
    /// The wheels in use: `wheels`, or those found below the object.
    const std::vector<Ref<WheelCollider>>& wheelList();
    /// Puts the inputs (or the parked state) on the wheels.
    void apply();

    std::vector<Ref<WheelCollider>> found_;
};

}  // namespace triform
