// The wheel components: MoveWheels building its colliders beside the wheel meshes with the
// fixed suspension and tyre values, RotateWheel's show spin and CarRotate's turntable, both
// held still by a pause.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/wheel_collider.h"
#include "platform/scene/world.h"
#include "player/car_rotate.h"
#include "player/move_wheels.h"
#include "player/player_classes.h"
#include "player/rotate_wheel.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

// Registers the player classes before any component is added, and runs frames on a GameTestWorld
// whose log the tests can search.
class Wheels : public ::testing::Test {
protected:
    Wheels() { registerPlayerClasses(); }

    World& world() { return game.world(); }
    void frames(int n) { game.frames(n); }

    test::GameTestWorld game;
};

TEST_F(Wheels, MoveWheelsBuildsOneColliderBesideEachWheelMesh) {
    SceneObject& car = world().createObject("Car");
    // The car is moved and turned, and the axle is offset below it, so a collider placed with
    // local values taken for world ones would miss its mesh.
    car.transform().setPose({5, 1, -3}, Quat::euler(0, 90, 0));
    SceneObject& axle = world().createObject("Axle", &car);
    axle.transform().setLocalPosition({0, -0.2f, 0});
    std::vector<SceneObject*> meshes;
    const Vec3 at[] = {{-0.8f, 0, 1.4f}, {0.8f, 0, 1.4f}, {0, 0, -1.3f}};
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        SceneObject& m = world().createObject(names[i], &axle);
        m.transform().setLocalPosition(at[i]);
        // The pitches are 0, 25 and 50 degrees, so a collider given another mesh's rotation is
        // caught.
        m.transform().setLocalRotation(Quat::euler(25.0f * i, 0, 10));
        meshes.push_back(&m);
    }
    auto& builder = car.addComponent<MoveWheels>();
    // The list has to be filled before the first frame, because the colliders are built at start.
    for (SceneObject* m : meshes) builder.WheelsWithoutSteer.emplace_back(m);
    frames(1);  // start

    ASSERT_EQ(axle.children().size(), 6u) << "three meshes and their three colliders";
    ASSERT_EQ(builder._wheelsWithoutSteer.size(), 3u);
    EXPECT_TRUE(builder._wheelsThatSteer.empty());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        // Children 0 to 2 are the meshes and 3 to 5 the colliders in list order, so mesh 1 has its
        // collider at index 4.
        SceneObject* holder = axle.child(static_cast<std::size_t>(3 + i));
        EXPECT_EQ(holder->name(), std::string(names[i]) + "Collider");
        EXPECT_LT(distance(holder->transform().position(), meshes[i]->transform().position()),
                  1e-4f);
        EXPECT_LT(angleBetween(holder->transform().rotation(), meshes[i]->transform().rotation()),
                  0.01f);
        const auto* c = holder->getComponent<WheelCollider>();
        ASSERT_NE(c, nullptr);
        // Each entry ties a mesh to its own collider, in the order of the list.
        EXPECT_EQ(builder._wheelsWithoutSteer[static_cast<std::size_t>(i)].first.get(), meshes[i]);
        EXPECT_EQ(builder._wheelsWithoutSteer[static_cast<std::size_t>(i)].second.get(), c);

        EXPECT_FLOAT_EQ(c->radius(), 0.6f);
        EXPECT_FLOAT_EQ(c->suspensionDistance(), 0.35f);
        EXPECT_EQ(c->suspensionSpring(), (SuspensionSpring{1800, 24000, 0.5f}));
        EXPECT_EQ(c->forwardFriction(), (FrictionCurve{0.4f, 1, 0.8f, 0.5f, 1}));
        EXPECT_EQ(c->sidewaysFriction(), (FrictionCurve{0.2f, 1, 0.5f, 0.75f, 1}));
        EXPECT_EQ(c->center(), (Vec3{0, 0.3f, 0}));
        // A fresh collider supplies the expected mass and damping, which shows that the builder
        // leaves those two alone.
        const WheelCollider defaults;
        EXPECT_EQ(c->mass(), defaults.mass());
        EXPECT_EQ(c->wheelDampingRate(), defaults.wheelDampingRate());
    }

    // A sibling: the mesh turning does not take its collider with it.
    const Quat before = axle.child(3)->transform().rotation();
    // Were the collider a child of the mesh, this turn of 90 degrees would carry it along.
    meshes[0]->transform().setLocalRotation(Quat::euler(90, 0, 0));
    EXPECT_LT(angleBetween(axle.child(3)->transform().rotation(), before), 0.01f);
}

TEST_F(Wheels, MoveWheelsWithNothingOrTheSameMeshTwice) {
    SceneObject& bare = world().createObject("Bare");
    bare.addComponent<MoveWheels>();
    SceneObject& car = world().createObject("Car");
    SceneObject& wheel = world().createObject("W", &car);
    auto& twice = car.addComponent<MoveWheels>();
    // One good entry, the same one again, and an empty one: only the first may build a collider.
    twice.WheelsWithoutSteer = {ObjectRef(&wheel), ObjectRef(&wheel), ObjectRef()};
    // Counted after the setup, so the difference is what the builders add in the first frame.
    const std::size_t objects = world().objectCount();
    frames(1);

    EXPECT_EQ(world().objectCount(), objects + 1) << "the empty list builds nothing";
    // The wheel and its one collider; the repeated entry adds no third child.
    EXPECT_EQ(car.children().size(), 2u);
    EXPECT_EQ(twice._wheelsWithoutSteer.size(), 1u);
    EXPECT_TRUE(game.has("log-error /Car: MoveWheels skips /Car/W, listed twice"));
    EXPECT_TRUE(game.has("log-error /Car: MoveWheels skips an empty wheel entry"));
}

TEST_F(Wheels, RotateWheelSetsTheAngleToTheProductNotASum) {
    SceneObject& w = world().createObject("Wheel", nullptr);
    // Waking sets only the x angle, from 40 to 10. The y and z angles stay at 30 and 20 until the
    // first frame.
    w.transform().setLocalEulerAngles({40, 30, 20});
    w.setActive(false);  // wakes when shown
    auto& spin = w.addComponent<RotateWheel>();
    w.setActive(true);
    EXPECT_LT(angleBetween(w.transform().localRotation(), Quat::euler(10, 30, 20)), 0.01f);

    struct Case {
        float timeScale, speed;
        float expectX;  // after one frame, from 10
    };
    // The expected x is the angle before the frame times the time scale times the speed. A sum
    // would give 12 instead of 20 in the first row.
    const Case cases[] = {
        {1, 2, 20},     // 10 x 2
        {0.5f, 2, 10},  // 10 x 0.5 x 2
        {1, 1, 10},
        {0, 100, 0},  // paused: held at (0, 0, 0)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("time scale " + std::to_string(c.timeScale) + ", speed " +
                     std::to_string(c.speed));
        // Every case starts again from 10, since the result of one frame is the input of the next.
        // The y and z of 30 and 20 show that a frame sets both to 0, even when paused.
        w.transform().setLocalEulerAngles({10, 30, 20});
        spin.speed = c.speed;
        world().time().setTimeScale(c.timeScale);
        frames(1);
        EXPECT_LT(angleBetween(w.transform().localRotation(), Quat::euler(c.expectX, 0, 0)), 0.01f);
    }
    // Twice more at speed 2: 10 -> 20 -> 40 (a product of the read-back angle each frame).
    world().time().setTimeScale(1);
    spin.speed = 2;
    w.transform().setLocalEulerAngles({10, 0, 0});
    // A sum or a fixed step per frame would not double twice; the second frame has to read the 20
    // left by the first.
    frames(2);
    EXPECT_LT(angleBetween(w.transform().localRotation(), Quat::euler(40, 0, 0)), 0.01f);
}

TEST_F(Wheels, CarRotateTurnsTheModelAboutItsOwnUpAxisInGameTime) {
    SceneObject& stand = world().createObject("Stand");
    SceneObject& model = world().createObject("Model", &stand);
    model.transform().setLocalRotation(Quat::euler(0, 0, 30));  // tilted on its stand
    auto& table = stand.addComponent<CarRotate>();
    table.car = ObjectRef(&model);
    // The model's own up axis in world space, 30 degrees off the vertical. Turning about the
    // world's vertical would swing it and fail the check below.
    const Vec3 up = model.transform().up();
    const Quat start = model.transform().rotation();

    game.runFor(1);
    EXPECT_LT(distance(model.transform().up(), up), 1e-4f) << "about its own vertical axis";
    // One second at the default speed turns the model 10 degrees; the tolerance leaves room for
    // the frame that ends the second.
    EXPECT_NEAR(angleBetween(model.transform().rotation(), start), 10.0f, 0.2f);

    // With game time stopped, another second of frames must not turn the model.
    world().time().setTimeScale(0);
    const Quat paused = model.transform().rotation();
    game.runFor(1);
    EXPECT_LT(angleBetween(model.transform().rotation(), paused), 1e-3f);

    world().time().setTimeScale(1);
    // At -90 a second of turning would be plain to see, so the unchanged rotation shows that the
    // empty reference stops it and not a low speed.
    table.rotateSpeed = -90;
    table.car = ObjectRef();
    game.runFor(1);  // no model: nothing to turn
    EXPECT_LT(angleBetween(model.transform().rotation(), paused), 1e-3f);
}

}  // namespace
}  // namespace triform
