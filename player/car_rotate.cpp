/*
 * Adds a small turn to the model's current local rotation at each update.
 */
#include "player/car_rotate.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace triform {

void CarRotate::onUpdate() {
    SceneObject* model = car.get();
    if (!model) return;
    Transform& t = model->transform();
    // At 10 degrees per second, a 0.02 s frame turns the model 0.2 degrees.
    const float degrees = rotateSpeed * world().time().deltaTime();
    t.setLocalRotation(t.localRotation() * Quat::angleAxis(degrees, Vec3::up()));
}

void CarRotate::reflect(ClassBuilder<CarRotate>& c) {
    c.field("rotateSpeed", &CarRotate::rotateSpeed).field("car", &CarRotate::car);
}

}  // namespace triform
