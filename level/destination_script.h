#pragma once
// destinationScript: the goal of levels 2, 5 and 7, a place to reach.
//
// Start: in level 5 shows Robot2Truck (the robot riding on the truck).
// A body tagged "Player" or "Truck" enters (anything else is ignored, silently): in levels 2,
// 5 and 7 the goal marker (own mesh renderer) goes off, the completion routine starts with 4 s
// of game time and the driving controls are hidden; in other levels nothing more. The
// completion routine hides this trigger's object and raises LevelComplete.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;

class destinationScript : public Component {
public:
    /// No operation reads it.
    ObjectRef RobotOnTruck;
    ObjectRef Robot2Truck;
    ObjectRef truckCanvas;

    void onStart() override;
    void onTriggerEnter(SceneObject& other) override;

    /// Waits `delay` seconds of game time, hides this trigger, raises LevelComplete.
    Routine showLevelComplete(float delay);

    static void reflect(ClassBuilder<destinationScript>& c);
};

}  // namespace triform
