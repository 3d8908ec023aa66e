#pragma once
// TargetFollow: keeps its object smoothly level with a target along the world z axis. Every
// physics step it smooth-damps its world position towards (own x, own y, the target's z) over
// `dampTime`, with the physics step as time step and no speed limit, so only z moves; it comes
// to rest on the target's z without overshooting it. Without a target it stays where it is.

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;

class TargetFollow : public Component {
public:
    /// The object whose world z is followed.
    ObjectRef targetToFollow;
    /// Smoothing time, seconds.
    float dampTime = 0.15f;
    /// The smoothing's current speed, units/s, carried from step to step.
    Vec3 velocity;

    void onPhysicsStep() override;

    static void reflect(ClassBuilder<TargetFollow>& c);
};

}  // namespace triform
