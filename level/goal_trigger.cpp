#include "level/goal_trigger.h"

#include "level/game_play_manager.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_object.h"

namespace triform {

void GoalTrigger::show(const ObjectRef& o, bool visible) {
    if (SceneObject* obj = o.get()) obj->setActive(visible);
}

void GoalTrigger::hideMarker(SceneObject& trigger) {
    if (auto* marker = trigger.getComponent<MeshRenderer>()) marker->setEnabled(false);
}

Routine GoalTrigger::completeAfter(SceneObject& trigger, float delay) {
    co_await waitSeconds(delay);
    // Hiding the trigger ends its routines at their next wait; this one has none left.
    trigger.setActive(false);
    GamePlayManager::LevelComplete.raise();
}

}  // namespace triform
