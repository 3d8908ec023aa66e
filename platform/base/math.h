#pragma once
// Small vector maths for the engine layer. y is up, z forward, x right (left-handed, as the
// scene files are authored). Euler angles are degrees; a rotation (x, y, z) applies roll about
// z, then pitch about x, then yaw about y. Reading Euler angles back gives each in [0, 360),
// with pitch within 90 degrees of 0 (0..90 or 270..360).

#include <cmath>

namespace triform {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    constexpr Vec3 cross(Vec3 o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    float length() const { return std::sqrt(dot(*this)); }
    /// Unit vector in the same direction; the zero vector stays zero.
    Vec3 normalized() const {
        const float l = length();
        return l > 1e-12f ? *this / l : Vec3{};
    }
    /// Component-wise product (scales).
    constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }
    /// Rotation of `degrees` about a unit `axis`.
    static Quat angleAxis(float degrees, Vec3 axis);
    /// From Euler angles in degrees, applied z, then x, then y.
    static Quat euler(Vec3 degrees);
    static Quat euler(float x, float y, float z) { return euler({x, y, z}); }
    /// A rotation whose forward (+z) axis points along `forward`, keeping `up` as close as it can.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

    /// Euler angles in degrees, each in [0, 360), pitch within 90 degrees of 0.
    Vec3 eulerAngles() const;

    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// Rotates a vector.
    Vec3 operator*(Vec3 v) const;
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    /// Inverse of a unit quaternion.
    constexpr Quat inverse() const { return conjugate(); }
    Quat normalized() const;
    constexpr float dot(Quat o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    constexpr bool operator==(const Quat&) const = default;
};

/// Angle in degrees between two rotations (0 to 180), treating q and -q as the same rotation.
float angleBetween(Quat a, Quat b);

/// Critically damped smoothing of `current` towards `target`: carries `velocity` (units/s) from
/// call to call, reaches the target in about `smoothTime` seconds without overshooting it, and
/// stops there. `dt` is the time step in seconds; a step of 0 (or less) changes nothing.
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt);

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;

}  // namespace triform
