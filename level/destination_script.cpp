/*
 * Ends a level whose goal is a place, once the player or the truck gets there. The level number is
 * read at the moment of arrival.
 */
#include "level/destination_script.h"

#include "core/game_constatns.h"
#include "level/goal_trigger.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
// Seconds between arrival and completion, twice the wait of changeControl.
constexpr float kArrivalDelay = 4.0f;
}

void destinationScript::onStart() {
    if (GameConstatns::currentLevelNumber == 5) GoalTrigger::show(Robot2Truck, true);
}

void destinationScript::onTriggerEnter(SceneObject& other) {
    if (!other.compareTag("Player") && !other.compareTag("Truck")) return;
    // Logged before the level test, so an arrival leaves a line even in levels that this trigger
    // does not finish.
    world().log(GoalTrigger::kArrivalLog);
    const int level = GameConstatns::currentLevelNumber;
    if (level != 2 && level != 5 && level != 7) return;
    GoalTrigger::hideMarker(object());
    startRoutine(showLevelComplete(kArrivalDelay));
    GoalTrigger::show(truckCanvas, false);
}

Routine destinationScript::showLevelComplete(float delay) {
    return GoalTrigger::completeAfter(object(), delay);
}

void destinationScript::reflect(ClassBuilder<destinationScript>& c) {
    c.field("RobotOnTruck", &destinationScript::RobotOnTruck)
        .field("Robot2Truck", &destinationScript::Robot2Truck)
        .field("truckCanvas", &destinationScript::truckCanvas);
}

}  // namespace triform
