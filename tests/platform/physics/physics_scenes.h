#pragma once
// Small worlds the physics tests share: flat ground, and a four-wheeled car with the wheel
// values the game's vehicles use.

#include <cstdint>

#include "platform/physics/physics_world.h"

namespace triform::test {

/// A body description with the given pose and mass.
inline BodyDesc bodyDesc(Pose pose, float mass, bool kinematic = false) {
    BodyDesc d;
    d.pose = pose;
    d.mass = mass;
    d.kinematic = kinematic;
    return d;
}

/// Runs `n` steps.
inline void steps(PhysicsWorld& world, int n) {
    for (int i = 0; i < n; ++i) world.step();
}

/// A flat static box whose top face is at y = `top`, 400 units square.
inline ColliderId addGround(PhysicsWorld& world, float top = 0.0f, std::uint64_t user = 1) {
    ColliderDesc ground = ColliderDesc::box({200, 1, 200});
    ground.offset.position = {0, top - 1, 0};
    ground.user = user;
    return world.addCollider({}, ground);
}

/// The game's wheel collider values; `mount` is the wheel's mount on the body.
inline WheelSettings gameWheel(Vec3 mount) {
    WheelSettings w;
    w.mount.position = mount;
    w.radius = 0.6f;
    w.suspensionDistance = 0.35f;
    w.suspensionSpring = {1800, 24000, 0.5f};
    w.forwardFriction = {0.4f, 1, 0.8f, 0.5f, 1};
    w.sidewaysFriction = {0.2f, 1, 0.5f, 0.75f, 1};
    return w;
}

/// The engine's default wheel at `mount`.
inline WheelSettings defaultWheel(Vec3 mount) {
    WheelSettings w;
    w.mount.position = mount;
    return w;
}

/// A 1200 kg car: a 2 x 1 x 4 box body with four wheels; front ones first (index 0, 1).
struct Car {
    BodyId body;
    WheelId wheels[4];

    /// `wheel` gives the wheel settings for a mount point.
    Car(PhysicsWorld& world, Vec3 position, std::uint64_t user = 100,
        WheelSettings (*wheel)(Vec3) = gameWheel) {
        BodyDesc desc;
        desc.pose.position = position;
        desc.mass = 1200;
        body = world.addBody(desc);
        ColliderDesc chassis = ColliderDesc::box({1, 0.5f, 2});
        chassis.user = user;
        world.addCollider(body, chassis);
        const Vec3 mounts[4] = {
            {-0.9f, -0.2f, 1.4f}, {0.9f, -0.2f, 1.4f}, {-0.9f, -0.2f, -1.4f}, {0.9f, -0.2f, -1.4f}};
        for (int i = 0; i < 4; ++i) wheels[i] = world.addWheel(body, wheel(mounts[i]));
    }

    void drive(PhysicsWorld& world, float torque, float brake, float steer) const {
        for (int i = 0; i < 4; ++i) {
            world.setMotorTorque(wheels[i], torque);
            world.setBrakeTorque(wheels[i], brake);
            world.setSteerAngle(wheels[i], i < 2 ? steer : 0.0f);
        }
    }

    /// Signed speed along the car's own forward axis, units/s.
    float forwardSpeed(const PhysicsWorld& world) const {
        return world.linearVelocity(body).dot(world.pose(body).rotation * Vec3::forward());
    }
};

}  // namespace triform::test
