/*
 * Turns the player's arrival at this trigger into either a finished level or a change of vehicle.
 * onTriggerEnter chooses by the current level number: levels with one delivery go straight to
 * deliverOne, while levels 4 and 10 use carsCount to tell the first arrival, which starts
 * enableSecondCar, from the second, which ends in deliverOne. Both paths make their visible
 * changes at once and leave the rest to a delayed routine. The form switch is held across the
 * whole change of vehicle.
 */
#include "level/change_control.h"

#include "core/game_constatns.h"
#include "core/stored_keys.h"
#include "level/game_play_manager.h"
#include "level/goal_trigger.h"
#include "platform/audio/audio_listener.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "player/game_manager.h"
#include "player/vehicle_physics.h"

namespace triform {

namespace {
constexpr float kHandOverDelay = 2.0f;
constexpr int kSecondSkinsEnd = 4;  // the second robot's skin is drawn from [0, 4)

void holdFormSwitch(bool held) {
    if (GameManager* forms = GameManager::share.get()) forms->holdSwitch(held);
}
}  // namespace

void changeControl::onStart() {
    // Read here because ChangeTexture_SecondRobot later overwrites the stored key; playerIndex
    // keeps the skin the level began with.
    playerIndex = world().prefs().getInt(kSelectedRobotKey, kSelectedRobotDefault);
    selected_robot = playerIndex;
}

void changeControl::onTriggerEnter(SceneObject& other) {
    if (!other.compareTag("Player")) return;
    world().log(GoalTrigger::kArrivalLog);
    switch (GameConstatns::currentLevelNumber) {
        case 1:
        case 3:
        case 6:
        case 8:
        case 9:
            deliverOne(other, RobotOnTruck);
            break;
        case 4:
        case 10: {
            // The old count picks the case: 0 is the first vehicle, 1 the second, and from 2 on
            // nothing but the count changes.
            const int before = carsCount++;
            if (before == 0) {
                GoalTrigger::show(RobotOnTruck, true);
                GoalTrigger::show(cameraOnTruck, true);
                GoalTrigger::show(roboCanvas, false);
                other.setActive(false);
                holdFormSwitch(true);
                GameManager::CarIndex.raise(1);
                startRoutine(enableSecondCar(kHandOverDelay));
            } else if (before == 1) {
                deliverOne(other, SecondRobotOnTruck);
            }
            break;
        }
        default:
            break;
    }
}

void changeControl::deliverOne(SceneObject& arriving, const ObjectRef& robotShown) {
    GoalTrigger::show(robotShown, true);
    arriving.setActive(false);
    // Only the marker goes off now; the object has to stay active while the completion routine
    // waits.
    GoalTrigger::hideMarker(object());
    startRoutine(showLevelComplete(kHandOverDelay));
    GoalTrigger::show(truckCanvas, false);
}

Routine changeControl::showLevelComplete(float delay) {
    return GoalTrigger::completeAfter(object(), delay);
}

Routine changeControl::enableSecondCar(float delay) {
    co_await waitSeconds(delay);
    SceneObject* spot = SecondCarPosition.get();
    if (SceneObject* rig = robot.get()) {
        if (spot) rig->transform().setPosition(spot->transform().position());
        // The children go off before the rig is activated below, so showing it does not bring them
        // back with it.
        for (SceneObject* child : rig->children()) child->setActive(false);
    }
    ChangeTexture_SecondRobot();
    GoalTrigger::show(robot, true);
    GoalTrigger::show(cameraOnTruck, false);
    GoalTrigger::show(robocam, false);
    GoalTrigger::show(truckCanvas, true);
    // Without a spot the car still takes over, from wherever it stands. It is placed before
    // setActive so that it first appears at the spot.
    if (SceneObject* car = secondCar.get()) {
        if (spot) {
            car->transform().setPosition(spot->transform().position());
            car->transform().setEulerAngles(spot->transform().eulerAngles());
        }
        if (auto* listener = car->getComponent<AudioListener>()) listener->setEnabled(true);
        car->setActive(true);
    }
    if (SceneObject* cam = MainCamera.get()) {
        cam->setActive(true);
        if (auto* vehicles = cam->getComponent<VehiclePhysics>()) {
            vehicles->setDefaultVehicle(2);
            vehicles->selectVehicle(2);
        }
    }
    // Released only after vehicle 2 is selected, so a form switch cannot act on the delivered car
    // during the wait.
    holdFormSwitch(false);
    GameManager::CarStatus.raise(true);
    GoalTrigger::show(startingPointStop, true);
    object().setActive(false);
}

void changeControl::ChangeTexture_SecondRobot() {
    secondIndex = world().randomRange(0, kSecondSkinsEnd);
    if (secondIndex == playerIndex) {
        // One redraw among the other three skins is the same as drawing until they differ.
        const int other = world().randomRange(0, kSecondSkinsEnd - 1);
        // With playerIndex 1 and a first draw of 1, the second draw gives 0, 1 or 2, which become
        // 0, 2 or 3: the player's skin is skipped and the others stay equally likely.
        secondIndex = other >= playerIndex ? other + 1 : other;
    }
    GamePlayManager::setTexture_Runtime.raise(secondIndex);
    world().prefs().setInt(kSelectedRobotKey, secondIndex);
}

void changeControl::reflect(ClassBuilder<changeControl>& c) {
    c.field("RobotOnTruck", &changeControl::RobotOnTruck)
        .field("SecondRobotOnTruck", &changeControl::SecondRobotOnTruck)
        .field("MainCamera", &changeControl::MainCamera)
        .field("robocam", &changeControl::robocam)
        .field("roboCanvas", &changeControl::roboCanvas)
        .field("truckCanvas", &changeControl::truckCanvas)
        .field("truck", &changeControl::truck)
        .field("secondCar", &changeControl::secondCar)
        .field("SecondCarPosition", &changeControl::SecondCarPosition)
        .field("cameraOnTruck", &changeControl::cameraOnTruck)
        .field("robot", &changeControl::robot)
        .field("startingPointStop", &changeControl::startingPointStop)
        .field("carsCount", &changeControl::carsCount)
        .field("selected_robot", &changeControl::selected_robot)
        .field("playerIndex", &changeControl::playerIndex)
        .field("secondIndex", &changeControl::secondIndex)
        .method("ChangeTexture_SecondRobot", &changeControl::ChangeTexture_SecondRobot);
}

}  // namespace triform
