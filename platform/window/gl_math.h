#pragma once
// Column-major 4x4 matrices for the GL shaders, built from the engine's vectors and rotations.
// The engine's axes are x right, y up, z forward; GL's eye space looks down -z, so the view
// matrix flips z.

#include <array>
#include <cmath>

#include "platform/base/math.h"

namespace triform {

struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }
    /// The point p (w = 1) through this matrix, divided by w.
    Vec3 project(Vec3 p, float* wOut = nullptr) const {
        const float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        const float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        const float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        const float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        if (wOut) *wOut = w;
        return std::fabs(w) > 1e-12f ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
    }

    static Mat4 translation(Vec3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scaling(Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotation(Quat q) {
        Mat4 r;
        const Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
        r.at(0, 0) = x.x, r.at(1, 0) = x.y, r.at(2, 0) = x.z;
        r.at(0, 1) = y.x, r.at(1, 1) = y.y, r.at(2, 1) = y.z;
        r.at(0, 2) = z.x, r.at(1, 2) = z.y, r.at(2, 2) = z.z;
        return r;
    }
    static Mat4 trs(Vec3 t, Quat q, Vec3 s) { return translation(t) * rotation(q) * scaling(s); }

    /// The view of an eye at `eye` turned by `rotation` (looking along its forward axis).
    static Mat4 view(Vec3 eye, Quat rotation) {
        const Vec3 r = rotation * Vec3{1, 0, 0}, u = rotation * Vec3{0, 1, 0},
                   f = rotation * Vec3{0, 0, 1};
        Mat4 v;
        v.at(0, 0) = r.x, v.at(0, 1) = r.y, v.at(0, 2) = r.z, v.at(0, 3) = -r.dot(eye);
        v.at(1, 0) = u.x, v.at(1, 1) = u.y, v.at(1, 2) = u.z, v.at(1, 3) = -u.dot(eye);
        v.at(2, 0) = -f.x, v.at(2, 1) = -f.y, v.at(2, 2) = -f.z, v.at(2, 3) = f.dot(eye);
        return v;
    }
    /// Perspective projection: vertical field of view in degrees, width / height, clip planes.
    static Mat4 perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
        const float t = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
        Mat4 p;
        p.m.fill(0);
        p.at(0, 0) = t / aspect;
        p.at(1, 1) = t;
        p.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
        p.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
        p.at(3, 2) = -1;
        return p;
    }
    /// Orthographic projection of the box [l, r] x [b, t] x [n, f] (eye space, looking down -z).
    static Mat4 ortho(float l, float r, float b, float t, float n, float f) {
        Mat4 p;
        p.at(0, 0) = 2 / (r - l);
        p.at(1, 1) = 2 / (t - b);
        p.at(2, 2) = -2 / (f - n);
        p.at(0, 3) = -(r + l) / (r - l);
        p.at(1, 3) = -(t + b) / (t - b);
        p.at(2, 3) = -(f + n) / (f - n);
        return p;
    }
    /// The inverse of a general matrix (identity when singular).
    Mat4 inverse() const;
};

/// The sun's orthographic box for a shadow map of `texels` square: it holds the camera's view
/// from its near plane out to `distance` (the sphere round that slice of the frustum, so the box
/// keeps its size however the camera turns), its centre moved in whole texels across the sun so
/// that shadow edges stay put while the camera moves. Depths run 300 m along the sun's
/// direction, from 150 m before the centre. `halfExtent` (optional) receives the box's half side.
Mat4 shadowBox(Vec3 eye, Quat rotation, float fovDegrees, float aspect, float nearClip,
               float distance, Vec3 sun, int texels, float* halfExtent = nullptr);

}  // namespace triform
