/*
 * Leads the player along a route by keeping the next stop hidden until this one is reached.
 */
#include "level/activate_next_stop.h"

#include "level/goal_trigger.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace triform {

void ActivateNextStop::onStart() {
    GoalTrigger::show(NextStop, false);
}

void ActivateNextStop::onTriggerEnter(SceneObject& other) {
    if (!other.compareTag("Player")) return;
    GoalTrigger::show(NextStop, true);
    // Comes after the next stop is shown; this stop's part is then over.
    object().setActive(false);
}

void ActivateNextStop::reflect(ClassBuilder<ActivateNextStop>& c) {
    c.field("NextStop", &ActivateNextStop::NextStop);
}

}  // namespace triform
