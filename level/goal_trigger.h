#pragma once
// What the two goal triggers (changeControl, destinationScript) share: the arrival log line,
// switching the goal marker off, and the completion routine.

#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

namespace triform {

class SceneObject;

class GoalTrigger {
public:
    /// Written when a body the goal accepts enters it.
    static constexpr const char* kArrivalLog = "player is in collider for changing controls";

    /// Shows or hides the object in `o`, when it is set.
    static void show(const ObjectRef& o, bool visible);
    /// Switches off the goal marker: the mesh renderer on `trigger`'s own object.
    static void hideMarker(SceneObject& trigger);
    /// The completion routine: waits `delay` seconds of game time, hides `trigger`, raises
    /// GamePlayManager::LevelComplete. Start it on a component of `trigger`.
    static Routine completeAfter(SceneObject& trigger, float delay);
};

}  // namespace triform
