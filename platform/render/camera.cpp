/*
 * Finds the camera to draw from and registers the camera's fields by name.
 */
#include "platform/render/camera.h"

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

Camera* Camera::current(const World& world) {
    const auto cameras = world.componentsOf<Camera>(true);
    // Walks backwards so the last enabled camera wins: with A and B enabled and C disabled, B is
    // returned.
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it)
        if ((*it)->enabled()) return *it;
    return nullptr;
}

void Camera::reflect(ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip);
}

}  // namespace triform
