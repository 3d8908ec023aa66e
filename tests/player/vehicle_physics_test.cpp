// The vehicle physics interface: VehiclePhysics switching player control between vehicles and
// its follow camera, and VehicleController turning inputs into wheel torques on a real
// PhysicsSystem (flat ground, cars built as the gameplay scene builds them).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/world.h"
#include "player/player_classes.h"
#include "player/vehicle_controller.h"
#include "player/vehicle_physics.h"

namespace triform {
namespace {

constexpr double kStep = 0.02;

class VehicleScene : public ::testing::Test {
protected:
    VehicleScene() {
        registerPhysicsClasses();
        registerPlayerClasses();
        ground.transform().setPosition({0, -1, 0});
        ground.addComponent<BoxCollider>().setSize({600, 2, 600});
        manager.vehicles = {car(-10), car(0), car(10)};
    }

    /// A car like the scene's: 1200 kg, one box, four wheels of radius 0.35, facing +z.
    Ref<VehicleController> car(float x) {
        SceneObject& o = world.createObject("Car" + std::to_string(cars_++));
        o.transform().setPosition({x, 0.95f, 0});
        o.addComponent<Rigidbody>().mass = 1200;
        o.addComponent<BoxCollider>().setSize({1.8f, 0.7f, 4.2f});
        for (Vec3 at : {Vec3{-0.82f, -0.2f, 1.4f}, Vec3{0.82f, -0.2f, 1.4f},
                        Vec3{-0.82f, -0.2f, -1.35f}, Vec3{0.82f, -0.2f, -1.35f}}) {
            SceneObject& w = world.createObject("Wheel", &o);
            w.transform().setLocalPosition(at);
            auto& wc = w.addComponent<WheelCollider>();
            wc.setRadius(0.35f);
            wc.setSuspensionDistance(0.2f);
        }
        return &o.addComponent<VehicleController>();
    }

    void seconds(double s) {
        for (long i = std::lround(s / kStep); i > 0; --i) world.runFrame(kStep);
    }
    VehicleController& vehicle(int i) { return *manager.vehicles[static_cast<std::size_t>(i)]; }
    Vec3 at(int i) { return vehicle(i).transform().position(); }
    std::vector<bool> controlled() {
        std::vector<bool> out;
        for (const auto& v : manager.vehicles) out.push_back(v->playerControlled);
        return out;
    }

    World world;
    PhysicsSystem& physics = world.addSystem(std::make_unique<PhysicsSystem>(world));
    SceneObject& ground = world.createObject("Ground");
    SceneObject& camera = world.createObject("MainCamera");
    VehiclePhysics& manager = camera.addComponent<VehiclePhysics>();

private:
    int cars_ = 0;
};

TEST_F(VehicleScene, SelectVehicleMovesPlayerControlFromOneVehicleToTheNext) {
    manager.defaultVehicle = 1;
    seconds(kStep);  // the manager starts and selects its default
    EXPECT_EQ(manager.currentVehicle, 1);
    EXPECT_EQ(controlled(), (std::vector<bool>{false, true, false}));

    struct Case {
        int select;
        int current;
        std::vector<bool> controlled;
    };
    const Case cases[] = {{2, 2, {false, false, true}},
                          {0, 0, {true, false, false}},
                          {-1, -1, {false, false, false}},
                          {1, 1, {false, true, false}},
                          {3, -1, {false, false, false}}};  // no such vehicle: none, logged
    for (const Case& c : cases) {
        SCOPED_TRACE("selectVehicle(" + std::to_string(c.select) + ")");
        manager.selectVehicle(c.select);
        EXPECT_EQ(manager.currentVehicle, c.current);
        EXPECT_EQ(controlled(), c.controlled);
    }
    EXPECT_EQ(world.journal().lines().back(),
              "log-error /MainCamera: VehiclePhysics has no vehicle 3");
}

TEST_F(VehicleScene, SetDefaultVehicleOnlyStoresTheIndexForTheStart) {
    manager.setDefaultVehicle(2);
    EXPECT_EQ(manager.currentVehicle, -1);
    seconds(kStep);
    EXPECT_EQ(manager.currentVehicle, 2);
    manager.setDefaultVehicle(0);
    EXPECT_EQ(manager.currentVehicle, 2);
}

TEST_F(VehicleScene, OnlyTheCurrentVehicleTakesThePlayersInput) {
    manager.defaultVehicle = 1;
    seconds(1);  // settled on their wheels
    const Vec3 parked0 = at(0), parked2 = at(2), start1 = at(1);
    for (int i = 0; i < 3; ++i) vehicle(i).setThrottle(1);
    EXPECT_FLOAT_EQ(vehicle(0).throttle, 0.0f);
    EXPECT_FLOAT_EQ(vehicle(1).throttle, 1.0f);
    seconds(2);
    EXPECT_GT(at(1).z - start1.z, 5.0f);
    EXPECT_LT(distance(at(0), parked0), 0.05f);
    EXPECT_LT(distance(at(2), parked2), 0.05f);
    EXPECT_GT(vehicle(1).speed(), 3.0f);

    // Handing control over clears the old vehicle's inputs: it brakes to a stop.
    manager.selectVehicle(2);
    EXPECT_FLOAT_EQ(vehicle(1).throttle, 0.0f);
    seconds(3);
    EXPECT_NEAR(vehicle(1).speed(), 0.0f, 0.05f);
}

TEST_F(VehicleScene, InputsDriveSteerAndBrake) {
    manager.defaultVehicle = 1;
    seconds(1);
    VehicleController& v = vehicle(1);
    v.setThrottle(-1);
    seconds(1.5);
    EXPECT_LT(v.speed(), -2.0f) << "full reverse drives backwards";
    v.setThrottle(1);
    seconds(4);
    EXPECT_GT(v.speed(), 5.0f);
    v.setSteering(0.5f);
    seconds(1);
    const float yaw = v.transform().eulerAngles().y;
    EXPECT_GT(yaw, 10.0f);
    EXPECT_LT(yaw, 90.0f);
    v.setSteering(0);
    v.setThrottle(0);
    v.setBrake(1);
    seconds(3);
    EXPECT_NEAR(v.speed(), 0.0f, 0.05f);

    // Out of range and not-a-number inputs are clamped or ignored.
    v.setSteering(7);
    v.setBrake(-2);
    v.setThrottle(std::nanf(""));
    EXPECT_EQ((std::vector<float>{v.steering, v.brake, v.throttle}), (std::vector<float>{1, 0, 0}));
}

TEST_F(VehicleScene, ResetStandsTheVehicleUprightWhereItIs) {
    manager.defaultVehicle = 1;
    seconds(0.5);
    VehicleController& v = vehicle(1);
    v.transform().setPose({3, 0.8f, 12}, Quat::euler(0, 40, 180));  // on its roof
    seconds(1);
    v.reset();
    seconds(2);
    EXPECT_LT(angleBetween(v.transform().rotation(), Quat::euler(0, 40, 0)), 2.0f);
    EXPECT_NEAR(v.transform().position().x, 3, 0.2f);
    EXPECT_NEAR(v.transform().position().z, 12, 0.2f);
    EXPECT_NEAR(v.transform().position().y, 0.65f, 0.05f) << "back on its wheels";
}

// The follow distances are for the car's length (4.2); a longer vehicle (the truck, 8) has them
// scaled by its length, a shorter one keeps them.
TEST_F(VehicleScene, TheCameraKeepsItsDistanceInProportionToALongVehicle) {
    struct Case {
        float length;
        float scale;
    };
    seconds(kStep);  // the manager starts
    for (const Case& c : {Case{4.2f, 1}, Case{8, 8 / 4.2f}, Case{3, 1}}) {
        SCOPED_TRACE(c.length);
        BoxCollider& box = *vehicle(1).object().getComponent<BoxCollider>();
        box.setSize({box.size().x, box.size().y, c.length});
        manager.selectVehicle(1);
        seconds(kStep);
        const Vec3 behind =
            at(1) + Vec3{0, manager.followHeight * c.scale, -manager.followDistance * c.scale};
        EXPECT_LT(distance(camera.transform().position(), behind), 0.05f);
        const Vec3 look = at(1) +
                          Vec3{0, manager.lookHeight * c.scale, manager.lookAhead * c.scale} -
                          camera.transform().position();
        EXPECT_LT(distance(camera.transform().forward(), look.normalized()), 0.01f);
        manager.selectVehicle(-1);
    }
}

TEST_F(VehicleScene, TheCameraFollowsTheCurrentVehicle) {
    manager.defaultVehicle = 1;
    seconds(kStep);
    // Put at once behind the vehicle selected, looking at it.
    const Vec3 behind1 = at(1) + Vec3{0, manager.followHeight, -manager.followDistance};
    EXPECT_LT(distance(camera.transform().position(), behind1), 0.01f);
    const Vec3 look =
        at(1) + Vec3{0, manager.lookHeight, manager.lookAhead} - camera.transform().position();
    EXPECT_LT(distance(camera.transform().forward(), look.normalized()), 0.01f);

    // The vehicle turns about and moves on: the camera trails, then settles behind it again.
    vehicle(1).transform().setPose({0, 0.7f, 30}, Quat::euler(0, 90, 0));
    seconds(kStep);
    const Vec3 settled = Vec3{0, 0.7f, 30} + Vec3{-manager.followDistance, manager.followHeight, 0};
    EXPECT_GT(distance(camera.transform().position(), settled), 5.0f) << "smoothed, not snapped";
    seconds(4);
    EXPECT_LT(distance(camera.transform().position(),
                       at(1) + Vec3{-manager.followDistance, manager.followHeight, 0}),
              0.5f);

    // Selecting another vehicle puts the camera behind that one at once.
    manager.selectVehicle(0);
    seconds(kStep);
    EXPECT_LT(distance(camera.transform().position(),
                       at(0) + Vec3{0, manager.followHeight, -manager.followDistance}),
              0.05f);

    // No vehicle: the camera stays where it is.
    manager.selectVehicle(-1);
    const Vec3 still = camera.transform().position();
    vehicle(0).transform().setPosition({50, 1, 50});
    seconds(1);
    EXPECT_EQ(camera.transform().position(), still);
}

// A wall between the car and its camera's place: the camera stands on the car's side of it at
// once, never inside or behind it, and eases back out once the wall is gone.
TEST_F(VehicleScene, TheCameraPullsInBeforeAWallAndEasesBackOut) {
    manager.defaultVehicle = 1;
    seconds(kStep);
    const Vec3 free = camera.transform().position();
    SceneObject& wall = world.createObject("Wall");
    wall.transform().setPosition({0, 3, -6});
    wall.addComponent<BoxCollider>().setSize({20, 6, 1});  // z from -6.5 to -5.5
    seconds(kStep);
    const Vec3 pulled = camera.transform().position();
    EXPECT_GT(pulled.z, -5.5f + CameraClearance::kRadius - 0.05f) << "on the car's side";
    EXPECT_LT(pulled.z, at(1).z) << "still behind the car";
    EXPECT_GT(camera.transform().forward().z, 0.5f) << "still looking ahead";
    wall.setActive(false);
    seconds(0.1);
    const Vec3 easing = camera.transform().position();
    EXPECT_LT(easing.z, pulled.z - 0.2f) << "on its way out";
    EXPECT_GT(easing.z, free.z + 0.5f) << "not snapped back";
    seconds(3);
    EXPECT_LT(distance(camera.transform().position(),
                       at(1) + Vec3{0, manager.followHeight, -manager.followDistance}),
              0.05f);
}

}  // namespace
}  // namespace triform
