/*
 * Seeds the local x angle with 10 on wake because each update multiplies the angle it reads back,
 * and a product that starts from 0 stays 0.
 */
#include "player/rotate_wheel.h"

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

void RotateWheel::onWake() {
    Transform& t = transform();
    const Vec3 e = t.localEulerAngles();
    t.setLocalEulerAngles({10, e.y, e.z});
}

void RotateWheel::onUpdate() {
    Transform& t = transform();
    const float s = world().time().timeScale();
    t.setLocalEulerAngles({s * speed * t.localEulerAngles().x, 0, 0});
}

void RotateWheel::reflect(ClassBuilder<RotateWheel>& c) {
    c.field("speed", &RotateWheel::speed);
}

}  // namespace triform
