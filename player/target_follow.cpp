/*
 * Smooth-damps the object's world z towards its target's on each physics step, carrying the speed
 * between steps in the velocity member, which smoothDamp needs to continue its curve.
 */
#include "player/target_follow.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace triform {

void TargetFollow::onPhysicsStep() {
    const SceneObject* target = targetToFollow.get();
    if (!target) return;
    Transform& t = transform();
    const Vec3 at = t.position();
    // The goal takes x and y from the object itself, so those axes have no gap to close.
    const Vec3 goal{at.x, at.y, target->transform().position().z};
    t.setPosition(smoothDamp(at, goal, velocity, dampTime, world().time().deltaTime()));
}

void TargetFollow::reflect(ClassBuilder<TargetFollow>& c) {
    c.field("targetToFollow", &TargetFollow::targetToFollow)
        .field("dampTime", &TargetFollow::dampTime)
        .field("velocity", &TargetFollow::velocity);
}

}  // namespace triform
