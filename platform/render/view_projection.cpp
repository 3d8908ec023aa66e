/*
 * Projects world points into a camera's view; inView and edgeOfView then work on the points
 * viewPoint returns.
 */
#include "platform/render/view_projection.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"

namespace triform {

Vec3 viewPoint(const Camera& camera, Vec3 point) {
    return viewPoint(camera, point, camera.aspect);
}

Vec3 viewPoint(const Camera& camera, Vec3 point, float aspect) {
    const Transform& t = camera.transform();
    const Vec3 local = t.rotation().inverse() * (point - t.position());
    const float tanHalf = std::tan(camera.fieldOfView * 0.5f * kDegToRad);
    // The negated test also catches NaN.
    if (!(aspect > 0)) aspect = Camera::kDefaultAspect;
    if (!(tanHalf > 0)) return {0, 0, local.z};
    // Dividing by a negative depth would flip x and y, so points at or behind the camera divide by
    // 1.
    const float depth = local.z > 1e-3f ? local.z : 1.0f;
    return {local.x / (depth * tanHalf * aspect), local.y / (depth * tanHalf), local.z};
}

bool inView(const Camera& camera, Vec3 v) {
    return v.z > camera.nearClip && v.z < camera.farClip && std::fabs(v.x) <= 1 &&
           std::fabs(v.y) <= 1;
}

Vec3 edgeOfView(Vec3 v) {
    const float reach = std::max(std::fabs(v.x), std::fabs(v.y));
    if (reach < 1e-6f) return {0, -1, 0};
    // Dividing by the larger side keeps the direction: {2, -4} becomes {0.5, -1}.
    return {v.x / reach, v.y / reach, 0};
}

}  // namespace triform
