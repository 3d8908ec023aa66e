#pragma once
// changeControl: the hand-over trigger at the truck, the goal of levels 1, 3, 4, 6, 8, 9 and 10.
//
// Start: selected_robot := playerIndex := "Selected_Robot" (default 0).
// A body tagged "Player" enters (anything else is ignored, silently):
//   levels 1, 3, 6, 8, 9  RobotOnTruck shown, the arriving object hidden, the goal marker (own
//                         mesh renderer) off, completion in 2 s, driving controls hidden;
//   levels 4, 10          first arrival: RobotOnTruck and cameraOnTruck shown, robot controls
//                         hidden, the arriving object hidden, CarIndex(1), second car in 2 s;
//                         second arrival: as one delivery with SecondRobotOnTruck; later ones
//                         only count.
// Completion routine (d s of game time): hides this trigger's object, raises LevelComplete.
// Second-car routine (d s): the robot rig moves to SecondCarPosition with its children hidden,
// the second robot gets a skin other than the player's (stored in "Selected_Robot" and raised
// through setTexture_Runtime), the second car is placed there, listened through, selected as
// vehicle 2, CarStatus(true), startingPointStop shown, this trigger hidden. The route of stops
// that starts at startingPointStop ends by showing this trigger again, so it counts the second
// delivery. Neither routine waits after it hides the trigger, so hiding it never cuts one short.
//
// Decisions of ours:
// - From the first delivery until the second car has taken over, the form switch is held
//   (GameManager::holdSwitch): a switch then would put a robot on the delivered car's pose,
//   inside this trigger, where it would take the second delivery before the second car.
// - "Draw from 0 to 3 until it differs from the player's skin" is done as one draw and, on a
//   match, one draw among the other three: the same odds, and never more than two draws. A
//   player with skin 4 (or a damaged stored skin outside 0 to 3) keeps the first draw.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;

class changeControl : public Component {
public:
    ObjectRef RobotOnTruck;
    ObjectRef SecondRobotOnTruck;
    /// The driving camera; carries the VehiclePhysics component.
    ObjectRef MainCamera;
    ObjectRef robocam;
    ObjectRef roboCanvas;
    ObjectRef truckCanvas;
    /// No operation reads it.
    ObjectRef truck;
    ObjectRef secondCar;
    ObjectRef SecondCarPosition;
    ObjectRef cameraOnTruck;
    ObjectRef robot;
    ObjectRef startingPointStop;
    /// Arrivals counted in levels 4 and 10.
    int carsCount = 0;
    /// "Selected_Robot" at start; no operation reads it afterwards.
    int selected_robot = 0;
    /// The player's skin, read at start.
    int playerIndex = 0;
    /// The skin drawn for the second robot.
    int secondIndex = 0;

    void onStart() override;
    void onTriggerEnter(SceneObject& other) override;

    /// Waits `delay` seconds of game time, hides this trigger, raises LevelComplete.
    Routine showLevelComplete(float delay);
    /// Waits `delay` seconds of game time, then hands control to the second car.
    Routine enableSecondCar(float delay);
    /// Draws the second robot's skin, raises setTexture_Runtime with it and stores it.
    void ChangeTexture_SecondRobot();

    static void reflect(ClassBuilder<changeControl>& c);

private:
    void deliverOne(SceneObject& arriving, const ObjectRef& robotShown);
};

}  // namespace triform
