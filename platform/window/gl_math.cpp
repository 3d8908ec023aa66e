/*
 * Inverts a 4x4 matrix and builds the matrix that takes world positions to the sun's shadow map.
 * The shadow box starts as a sphere round the near slice of the camera's view, becomes a square of
 * whole metres, and has its centre snapped to the shadow map's texel grid. Neither function keeps
 * state between calls, so the steadiness of the shadows comes from the rounding alone.
 */
#include "platform/window/gl_math.h"

#include <algorithm>

namespace triform {

// Fills `inv` with the transposed cofactors, then divides by the determinant.
Mat4 Mat4::inverse() const {
    const auto& a = m;
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Storage is column-major, so this is the top row of `inv` times the first column of `m`.
    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The caller gets the identity with no sign of failure. Small scales count as singular too: a
    // uniform scaling by 1e-7 has determinant 1e-21.
    if (std::fabs(det) < 1e-20f) return r;
    for (std::size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
}

Mat4 shadowBox(Vec3 eye, Quat rotation, float fovDegrees, float aspect, float nearClip,
               float distance, Vec3 sun, int texels, float* halfExtent) {
    // The slice's corners lie t times their depth off the view's axis.
    const float tv = std::tan(fovDegrees * 3.14159265f / 360.0f), th = tv * aspect;
    // A corner at depth d lies d * sqrt(t2) off the axis; 90 degrees at aspect 1 gives t2 = 2.
    const float t2 = tv * tv + th * th;
    const float n = nearClip, f = std::max(distance, nearClip + 1.0f);
    // The sphere's centre on the axis, as far from the near corners as from the far ones; no
    // further than the far plane (a wide view's far corners alone then set it).
    const float z = std::min(0.5f * (f + n) * (1 + t2), f);
    // The farther ring of corners sets the radius. With t2 = 0.5, n = 1 and f = 51, z is 39 and
    // both squares are 1444.5, so the radius is about 38.01 and `half` 39.
    const float radius =
        std::sqrt(std::max((z - n) * (z - n) + n * n * t2, (f - z) * (f - z) + f * f * t2));
    // Whole metres: a float's rounding of the radius would change the texel from frame to frame.
    const float half = std::ceil(radius);
    if (halfExtent) *halfExtent = half;
    const Vec3 centre = eye + rotation * Vec3{0, 0, z};
    const Quat sunRotation = Quat::lookRotation(sun, Vec3::up());
    const float texel = 2 * half / static_cast<float>(texels);
    const Vec3 r = sunRotation * Vec3::right(), u = sunRotation * Vec3::up();
    // With `half` 64 and 2048 texels a texel is 0.0625, so 10.1 along r snaps to 10.0625.
    const float cr = std::floor(centre.dot(r) / texel) * texel;
    const float cu = std::floor(centre.dot(u) / texel) * texel;
    // The part along the sun stays unsnapped, as it shifts only depths. `sun` must have unit
    // length for the parts to add up to the centre.
    const Vec3 snapped = r * cr + u * cu + sun * centre.dot(sun);
    // The near plane is 1 m past the eye, so the box begins 149 m before the centre and ends 150 m
    // beyond it.
    return Mat4::ortho(-half, half, -half, half, 1.0f, 300.0f) *
           Mat4::view(snapped - sun * 150.0f, sunRotation);
}

}  // namespace triform
