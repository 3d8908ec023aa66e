/*
 * At scene start, walks the listed wheel meshes, has addWheelCollider build a collider object for
 * each mesh not seen before, and stores the pair in _wheelsWithoutSteer, which also serves as the
 * record of what is already built.
 */
#include "player/move_wheels.h"

#include <algorithm>

#include "platform/physics/wheel_collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace triform {

WheelCollider& MoveWheels::addWheelCollider(SceneObject& wheel) {
    SceneObject& holder = world().createObject(wheel.name() + "Collider");
    Transform& t = holder.transform();
    t.setPosition(wheel.transform().position());
    holder.setParent(wheel.parent(), true);
    t.setRotation(wheel.transform().rotation());

    auto& c = holder.addComponent<WheelCollider>();
    c.setRadius(kWheel.radius);
    c.setSuspensionDistance(kWheel.suspensionDistance);
    c.setSuspensionSpring(kWheel.suspensionSpring);
    c.setForwardFriction(kWheel.forwardFriction);
    c.setSidewaysFriction(kWheel.sidewaysFriction);
    c.setCenter(kWheel.center);
    return c;
}

void MoveWheels::onStart() {
    for (const ObjectRef& ref : WheelsWithoutSteer) {
        SceneObject* wheel = ref.get();
        // Compares object identity, not names, so two different meshes with the same name each get
        // a collider.
        const bool built =
            wheel && std::any_of(_wheelsWithoutSteer.begin(), _wheelsWithoutSteer.end(),
                                 [&](const auto& e) { return e.first.get() == wheel; });
        if (!wheel || built) {
            world().logError(object().path() + ": MoveWheels skips " +
                             (wheel ? wheel->path() + ", listed twice" : "an empty wheel entry"));
            // A bad entry costs only itself: a list of A, empty, A, B gives pairs for A and B and
            // two log lines.
            continue;
        }
        _wheelsWithoutSteer.emplace_back(ObjectRef(wheel),
                                         Ref<WheelCollider>(&addWheelCollider(*wheel)));
    }
}

// The two wheel maps are not registered, as one is filled by onStart and the other stays empty.
void MoveWheels::reflect(ClassBuilder<MoveWheels>& c) {
    c.field("WheelsWithoutSteer", &MoveWheels::WheelsWithoutSteer)
        .field("maxTorque", &MoveWheels::maxTorque)
        .field("maxSteeringAngle", &MoveWheels::maxSteeringAngle);
}

}  // namespace triform
