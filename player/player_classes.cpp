/*
 * Registers the player components with the global registry under fixed string names and adds the
 * resets that empty the static members of the form switch and the rig. It has to run before
 * anything asks the registry for one of these names.
 */
#include "player/player_classes.h"

#include "platform/scene/registry.h"
#include "player/animate_swap_button.h"
#include "player/car_rotate.h"
#include "player/game_manager.h"
#include "player/move_wheels.h"
#include "player/player_orientation_handler.h"
#include "player/robot_controller.h"
#include "player/rotate_wheel.h"
#include "player/swap_button_icons.h"
#include "player/target_follow.h"
#include "player/third_person_animator.h"
#include "player/third_person_camera.h"
#include "player/third_person_controller.h"
#include "player/vehicle_controller.h"
#include "player/vehicle_physics.h"
#include "player/vehicle_standard_input.h"

namespace triform {

void registerPlayerClasses() {
    // A function-local static is initialised once even when several threads arrive together, so
    // repeated calls register nothing twice.
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<AnimateSwapButton>("AnimateSwapButton");
        r.add<CarRotate>("CarRotate");
        r.add<GameManager>("GameManager");
        r.add<MoveWheels>("MoveWheels");
        r.add<PlayerOrientationHandler>("PlayerOrientationHandler");
        r.add<RobotController>("RobotController");
        r.add<RotateWheel>("RotateWheel");
        r.add<SwapButtonIcons>("SwapButtonIcons");
        r.add<TargetFollow>("TargetFollow");
        r.add<ThirdPersonCamera>("ThirdPersonCamera");
        r.add<ThirdPersonAnimator>("ThirdPersonAnimator");
        r.add<ThirdPersonController>("ThirdPersonController");
        r.add<VehicleController>("VehicleController");
        r.add<VehiclePhysics>("VehiclePhysics");
        r.add<VehicleStandardInput>("VehicleStandardInput");
        // The static events of these two classes belong to no scene object, so emptying them needs
        // a call of its own.
        r.addReset(&GameManager::resetShared);
        r.addReset(&RobotController::resetShared);
        return true;
    }();
    (void)once;
}

}  // namespace triform
