#pragma once
// The player folder's classes: the form switch controller, the transformation rig, the robot's
// and dinosaur's character controller and camera, the vehicle physics and controls.

namespace triform {

/// Registers the player classes and their resets of shared state (once per process).
void registerPlayerClasses();

}  // namespace triform
