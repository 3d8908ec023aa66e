// Wheel colliders: a four-wheeled car on flat ground rests on its suspension, drives, steers and
// brakes to a stop, with the game's wheel values and with the engine's defaults.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <ostream>
#include <string>
#include <type_traits>

#include "platform/physics/physics_world.h"
#include "tests/platform/physics/physics_scenes.h"

namespace triform {
namespace {

using test::Car;
using test::steps;

struct WheelKind {
    const char* name;
    WheelSettings (*make)(Vec3);

    friend void PrintTo(const WheelKind& c, std::ostream* os) { *os << c.name; }
};

class CarTest : public ::testing::TestWithParam<WheelKind> {
protected:
    CarTest()
        : ground(test::addGround(world, 0, 1)), car(world, {0, 1.5f, 0}, 100, GetParam().make) {
        steps(world, 150);  // settle
    }

    // Height of the body's origin at rest on its wheels (see Car's mounts).
    static float restHeight(const WheelSettings& s) {
        return 0.2f + (1 - s.suspensionSpring.targetPosition) * s.suspensionDistance + s.radius;
    }

    float heading() const {  // yaw, degrees in (-180, 180]; positive: turned right
        const Vec3 f = world.pose(car.body).rotation * Vec3::forward();
        return std::atan2(f.x, f.z) * kRadToDeg;
    }

    WheelSettings settings() const { return world.wheelSettings(car.wheels[0]); }

    PhysicsWorld world;
    ColliderId ground;
    Car car;
};

TEST_P(CarTest, RestsOnItsSuspensionAtTheTargetPosition) {
    const WheelSettings s = settings();
    const float target = s.suspensionSpring.targetPosition * s.suspensionDistance;
    for (WheelId w : car.wheels) {
        const WheelState state = world.wheelState(w);
        EXPECT_TRUE(state.grounded);
        EXPECT_EQ(state.hitCollider, ground);
        EXPECT_EQ(state.hitUser, 1u);
        EXPECT_NEAR(state.hitNormal.y, 1.0f, 1e-4f);
        // The spring carries the weight at the target: the centre hangs (1 - target) of travel.
        EXPECT_NEAR(state.suspensionLength, s.suspensionDistance - target, 0.02f);
        EXPECT_NEAR(state.pose.position.y, s.radius, 0.02f);  // wheel bottom on the ground
        EXPECT_NEAR(state.rpm, 0.0f, 1.0f);
    }
    EXPECT_LT(world.linearVelocity(car.body).length(), 0.01f);
    EXPECT_LT(std::abs(heading()), 0.1f);
}

TEST_P(CarTest, ThrottleDrivesForwardAndBackward) {
    car.drive(world, 500, 0, 0);
    steps(world, 150);
    const Pose pose = world.pose(car.body);
    EXPECT_GT(car.forwardSpeed(world), 4.0f);
    EXPECT_GT(pose.position.z, 5.0f);
    EXPECT_LT(std::abs(pose.position.x), 0.05f);
    EXPECT_LT(std::abs(heading()), 0.5f);
    // Driving, the wheel runs a little ahead of the ground, within the curve's rising segment.
    const WheelState rear = world.wheelState(car.wheels[2]);
    const float speed = car.forwardSpeed(world);
    const float rimSpeed = rear.rpm / 60 * 2 * 3.14159265f * settings().radius;
    EXPECT_GT(rear.forwardSlip, 0.0f);
    EXPECT_LT(rear.forwardSlip, settings().forwardFriction.extremumSlip);
    EXPECT_NEAR(rimSpeed, speed * (1 + rear.forwardSlip), 0.01f * speed);

    car.drive(world, -500, 0, 0);
    steps(world, 300);
    EXPECT_LT(car.forwardSpeed(world), -3.0f);
}

TEST_P(CarTest, SteeringTurnsTheWayItIsSteered) {
    for (const float steer : {20.0f, -20.0f}) {
        world.setPose(car.body, {{0, 1.0f, 0}, {}});
        world.setLinearVelocity(car.body, {});
        world.setAngularVelocity(car.body, {});
        steps(world, 25);
        car.drive(world, 400, 0, steer);
        steps(world, 150);
        const float turned = heading();
        const Vec3 at = world.pose(car.body).position;
        EXPECT_GT(turned * steer, 20.0f * std::abs(steer)) << "steer " << steer;  // well turned
        EXPECT_GT(at.x * steer, 0.0f) << "steer " << steer;
        // Front wheels show the steering in their pose.
        const Quat wheel = world.wheelState(car.wheels[0]).pose.rotation;
        const Vec3 rolling = wheel * Vec3::right();  // the axle ignores spin
        const Vec3 bodyRight = world.pose(car.body).rotation * Vec3::right();
        EXPECT_NEAR(std::acos(std::clamp(rolling.dot(bodyRight), -1.0f, 1.0f)) * kRadToDeg,
                    std::abs(steer), 0.5f);
        car.drive(world, 0, 0, 0);
    }
}

TEST_P(CarTest, BrakesStopItAndHoldIt) {
    car.drive(world, 600, 0, 0);
    steps(world, 150);
    const float speed = car.forwardSpeed(world);
    ASSERT_GT(speed, 5.0f);
    const float start = world.pose(car.body).position.z;
    car.drive(world, 0, 3000, 0);
    int stoppedAfter = -1;
    for (int i = 0; i < 500 && stoppedAfter < 0; ++i) {
        world.step();
        if (std::abs(car.forwardSpeed(world)) < 0.02f) stoppedAfter = i;
    }
    ASSERT_GE(stoppedAfter, 0) << "still moving at " << car.forwardSpeed(world);
    // Friction-limited: no more than about 1 g, so not at once.
    const float stopDistance = world.pose(car.body).position.z - start;
    EXPECT_GT(stopDistance, speed * speed / (2 * 9.81f * 1.1f));
    steps(world, 100);
    EXPECT_LT(world.linearVelocity(car.body).length(), 0.02f);
    for (WheelId w : car.wheels) EXPECT_NEAR(world.wheelState(w).rpm, 0.0f, 0.5f);
}

TEST_P(CarTest, ClimbsAMeshRamp) {
    // A 10 degree ramp of two triangles from z = 5 up to z = 25, then a flat deck.
    const float top = 20 * std::tan(10 * kDegToRad);
    ColliderDesc ramp = ColliderDesc::mesh(
        {{-4, 0, 5}, {4, 0, 5}, {-4, top, 25}, {4, top, 25}, {-4, top, 45}, {4, top, 45}},
        {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5});
    ramp.user = 77;
    world.addCollider({}, ramp);
    car.drive(world, 600, 0, 0);
    bool onRamp = false;
    // On the deck, past the crest, every wheel touches the deck and none reaches the ground
    // below. Under full throttle the front wheels hop now and then, so each wheel is asked to
    // touch the deck at some step, not all four at one chosen step.
    bool onDeck[std::extent_v<decltype(test::Car::wheels)>] = {};
    bool throughDeck = false;
    for (int i = 0; i < 400 && world.pose(car.body).position.z < 35; ++i) {
        world.step();
        onRamp = onRamp || world.wheelState(car.wheels[0]).hitUser == 77;
        if (world.pose(car.body).position.z < 28) continue;
        for (std::size_t k = 0; k < std::size(car.wheels); ++k) {
            const WheelState state = world.wheelState(car.wheels[k]);
            if (!state.grounded) continue;
            onDeck[k] = onDeck[k] || state.hitUser == 77u;
            throughDeck = throughDeck || state.hitUser != 77u;
        }
    }
    EXPECT_TRUE(onRamp);
    const Pose pose = world.pose(car.body);
    EXPECT_GE(pose.position.z, 35.0f);
    // Up on the deck (a heavy damper settles slowly after the crest).
    EXPECT_GT(pose.position.y, top + restHeight(settings()) - 0.05f);
    EXPECT_LT(pose.position.y, top + restHeight(settings()) + 0.25f);
    for (std::size_t k = 0; k < std::size(car.wheels); ++k) EXPECT_TRUE(onDeck[k]) << "wheel " << k;
    EXPECT_FALSE(throughDeck);
}

TEST_P(CarTest, CarWithoutWorkingWheelsRestsOnItsBody) {
    for (WheelId w : car.wheels) world.setWheelEnabled(w, false);
    steps(world, 100);
    EXPECT_NEAR(world.pose(car.body).position.y, 0.5f, 0.03f);  // the chassis box on the ground
    EXPECT_FALSE(world.wheelState(car.wheels[0]).grounded);
}

TEST_P(CarTest, LandsFromAJumpWithoutBottomingOnItsBody) {
    world.setPose(car.body, {{0, 4, 0}, Quat::euler(5, 0, 3)});
    float lowest = 10;
    for (int i = 0; i < 200; ++i) {
        world.step();
        lowest = std::min(lowest, world.pose(car.body).position.y);
    }
    EXPECT_GT(lowest, 0.52f);  // the body's bottom stayed off the ground
    EXPECT_LT(world.linearVelocity(car.body).length(), 0.05f);
    EXPECT_LT(world.angularVelocity(car.body).length(), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Wheels, CarTest,
                         ::testing::Values(WheelKind{"GameWheel", test::gameWheel},
                                           WheelKind{"DefaultWheel", test::defaultWheel}),
                         [](const ::testing::TestParamInfo<WheelKind>& kind) {
                             return std::string(kind.param.name);
                         });

TEST(Wheel, KinematicCarHoldsAndItsWheelsIdle) {
    PhysicsWorld world;
    test::addGround(world);
    const Car car(world, {0, 1.5f, 0});
    world.setKinematic(car.body, true);
    car.drive(world, 800, 0, 0);
    steps(world, 50);
    EXPECT_EQ(world.pose(car.body).position, (Vec3{0, 1.5f, 0}));
    EXPECT_FALSE(world.wheelState(car.wheels[0]).grounded);
    world.setKinematic(car.body, false);
    steps(world, 100);
    EXPECT_TRUE(world.wheelState(car.wheels[0]).grounded);
    EXPECT_GT(car.forwardSpeed(world), 1.0f);
}

TEST(Wheel, HangingWheelSpinsUpAndBrakesDown) {
    PhysicsWorld world;  // no ground
    world.setGravity({});
    const Car car(world, {0, 10, 0});
    car.drive(world, 10, 0, 0);
    world.step();
    // I = m r² / 2 = 3.6 kg m²: one step of 10 N·m adds 10 * 0.02 / 3.6 rad/s (less damping).
    const float rpm = world.wheelState(car.wheels[0]).rpm;
    EXPECT_NEAR(rpm, 10 * 0.02f / 3.6f * 60 / (2 * 3.14159265f), 0.01f);
    EXPECT_FALSE(world.wheelState(car.wheels[0]).grounded);
    EXPECT_NEAR(world.wheelState(car.wheels[0]).suspensionLength, 0.35f, 1e-6f);
    car.drive(world, 0, 1000, 0);
    world.step();
    EXPECT_EQ(world.wheelState(car.wheels[0]).rpm, 0.0f);
}

}  // namespace
}  // namespace triform
