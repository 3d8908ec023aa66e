#include "player/third_person_camera.h"

#include <cmath>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "player/third_person_controller.h"

namespace triform {

float ThirdPersonCamera::sizeOf(const SceneObject& followed) const {
    const ThirdPersonController* body = followed.getComponent<ThirdPersonController>();
    // Heights of zero or less count as unknown: the factor is then 1, which also avoids a division
    // by zero.
    if (!body || body->height <= 0 || referenceHeight <= 0) return 1.0f;
    return body->height / referenceHeight;
}

Vec3 ThirdPersonCamera::restingPosition(const SceneObject& followed) const {
    const float size = sizeOf(followed);
    const Transform& t = followed.transform();
    Vec3 back = t.forward();
    back.y = 0;
    back = back.normalized();
    // A target looking straight up or down has no forward on the ground: keep behind it on -z.
    if (back == Vec3::zero()) back = Vec3::forward();
    return t.position() - back * (distance * size) + Vec3::up() * (height * size);
}

void ThirdPersonCamera::follow(const SceneObject& followed, float s, float dt) {
    Transform& self = transform();
    // Smoothing goes on from where the camera would have stood, not from where a wall put it,
    // unless someone else has moved the camera since (the rig places it at a switch).
    const bool moved = !placed_ || (self.position() - placedAt_).length() > 1e-3f;
    const Vec3 from = moved ? self.position() : follow_;
    follow_ = from + (restingPosition(followed) - from) * s;
    placed_ = true;
    const Vec3 lookAt =
        followed.transform().position() + Vec3::up() * (lookHeight * sizeOf(followed));
    self.setPosition(clearance_.place(world(), lookAt, follow_, &followed, dt, s >= 1.0f));
    placedAt_ = self.position();
    if ((lookAt - self.position()).length() > 1e-4f) self.lookAt(lookAt);
}

void ThirdPersonCamera::snapToTarget() {
    if (const SceneObject* followed = target.get()) follow(*followed, 1.0f, 0.0f);
}

void ThirdPersonCamera::onLateUpdate() {
    const SceneObject* followed = target.get();
    if (!followed) return;
    if (snap_) {
        snap_ = false;
        follow(*followed, 1.0f, 0.0f);
        return;
    }
    const float dt = world().time().deltaTime();
    if (dt <= 0 || followSharpness <= 0) return;
    follow(*followed, 1.0f - std::exp(-followSharpness * dt), dt);
}

void ThirdPersonCamera::reflect(ClassBuilder<ThirdPersonCamera>& c) {
    c.field("target", &ThirdPersonCamera::target)
        .field("distance", &ThirdPersonCamera::distance)
        .field("height", &ThirdPersonCamera::height)
        .field("lookHeight", &ThirdPersonCamera::lookHeight)
        .field("followSharpness", &ThirdPersonCamera::followSharpness)
        .field("referenceHeight", &ThirdPersonCamera::referenceHeight)
        .method("snapToTarget", &ThirdPersonCamera::snapToTarget);
}

}  // namespace triform
