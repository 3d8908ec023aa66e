#pragma once
// VehiclePhysics: the vehicle manager on the driving camera. It holds the list of vehicles
// (0 the truck, 1 the car, 2 the second car), makes one of them the player-driven vehicle and
// moves its own object (the camera) after it.
//
// - selectVehicle(n): the current vehicle's player control is switched off and it stops being
//   current; then vehicle n becomes current and its player control is switched on. A negative
//   index, or one with no vehicle in the list (logged as an error), leaves none current.
// - When the manager starts it selects `defaultVehicle`.
// - Follow camera, each late update while a vehicle is current: the camera heads for the point
//   followDistance units behind the vehicle (along its heading on the ground plane) and
//   followHeight units above its origin, and looks at the point lookAhead units ahead of the
//   vehicle and lookHeight units above its origin. Smoothing is in game time, so the camera
//   stands still while the game is paused: each late update closes the share
//   1 - exp(-followSharpness x dt) of the gap in position and 1 - exp(-turnSharpness x dt) of
//   the gap in heading. The first late update after a selection puts it there at once. Values,
//   chosen for the car (4.2 units long): followDistance 10, followHeight 4.5, lookHeight 1,
//   lookAhead 8, followSharpness 5 (about half a second to close 90 % of a gap), turnSharpness 3
//   (the heading lags a little more, so turns show). From there the road is in view over the
//   car from about 12 to well past 30 units ahead.
// - The camera never stands inside a wall or beyond the level's edge: it keeps to the clear
//   part of the line from the point above the vehicle that it looks over (lookHeight above the
//   origin) to where it would stand (CameraClearance).
//
// Decisions of ours:
// - The three follow distances are for a vehicle `referenceLength` (4.2) units long, the length
//   of the first BoxCollider on the vehicle's object; a longer vehicle has them scaled by its
//   length over that one (the truck, 8 long: about 19 behind, 8.6 up, looking 15 ahead and
//   1.9 up), so its cargo does not fill the lower half of the view. A shorter vehicle, or one
//   without a box, keeps them as they are.

#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "player/camera_clearance.h"

namespace triform {

template <class T>
class ClassBuilder;
class VehicleController;

class VehiclePhysics : public Component {
public:
    std::vector<Ref<VehicleController>> vehicles;
    /// The vehicle selected when the manager starts.
    int defaultVehicle = 0;
    /// Index of the player-driven vehicle, -1 for none.
    int currentVehicle = -1;
    /// Units behind the vehicle, on the ground plane.
    float followDistance = 10.0f;
    /// Units above the vehicle's origin.
    float followHeight = 4.5f;
    /// Units above the vehicle's origin of the point looked at.
    float lookHeight = 1.0f;
    /// Units ahead of the vehicle, along its heading, of the point looked at.
    float lookAhead = 8.0f;
    /// Per second of game time: how fast the camera closes the gap in position; 0 freezes it.
    float followSharpness = 5.0f;
    /// Per second of game time: how fast the camera's heading follows the vehicle's.
    float turnSharpness = 3.0f;
    /// The vehicle length the follow distances above are for (see the header).
    float referenceLength = 4.2f;

    /// Makes vehicle n the player-driven one (see the rules above).
    void selectVehicle(int n);
    /// Stores the index selected at start.
    void setDefaultVehicle(int n);
    /// The player-driven vehicle, or nullptr.
    VehicleController* current() const;

    void onStart() override;
    void onLateUpdate() override;

    static void reflect(ClassBuilder<VehiclePhysics>& c);

private:
    /// The vehicle's length over `referenceLength`, at least 1.
    float sizeOf(const VehicleController& v) const;

    bool snap_ = true;  // the next follow puts the camera in place at once
    float yaw_ = 0.0f;  // the camera's heading, degrees
    Vec3 follow_;       // where the camera would stand with nothing in the way
    CameraClearance clearance_;
};

}  // namespace triform
