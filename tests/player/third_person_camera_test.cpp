// ThirdPersonCamera: where it comes on behind the target, that it trails a moving target, that it
// stands still while paused, and that setTarget moves it on smoothly to another object.

#include "player/third_person_camera.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_classes.h"
#include "player/third_person_controller.h"
#include "tests/player/forms_fixture.h"

namespace triform::test {
namespace {

class ThirdPersonCameraTest : public ::testing::Test {
protected:
    ThirdPersonCameraTest() {
        registerPlayerClasses();
        robot.transform().setPose({10, 1, 20}, Quat::euler(0, 90, 0));    // facing +x
        dino.transform().setPose({-5, 1.6f, 0}, Quat::euler(0, 180, 0));  // facing -z
        cam = &camObject.addComponent<ThirdPersonCamera>();
        cam->setTarget(&robot);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.world().runFrame(1.0 / 60);
    }
    void expectAt(Vec3 want, float tol, const char* what) {
        const Vec3 got = camObject.transform().position();
        EXPECT_LT((got - want).length(), tol)
            << what << ": at " << got.x << " " << got.y << " " << got.z;
    }

    GameTestWorld app;
    SceneObject& robot = app.world().createObject("Robot");
    SceneObject& dino = app.world().createObject("Dino");
    SceneObject& camObject = app.world().createObject("RoboCam");
    ThirdPersonCamera* cam = nullptr;
};

// The first late update after the camera comes on puts it in place; 6 behind along -x from
// (10, 1, 20), 3 up, looking at the chest.
TEST_F(ThirdPersonCameraTest, ComesOnBehindAndAboveLookingAtTheTarget) {
    frames(1);
    expectAt({4, 4, 20}, 1e-3f, "first frame");
    const Vec3 look = (Vec3{10, 2.2f, 20} - Vec3{4, 4, 20}).normalized();
    EXPECT_GT(camObject.transform().forward().dot(look), 0.9999f);

    camObject.setActive(false);
    robot.transform().setPosition({30, 1, 20});
    camObject.setActive(true);
    frames(1);
    expectAt({24, 4, 20}, 1e-3f, "shown again");
}

TEST_F(ThirdPersonCameraTest, TrailsAMovingTarget) {
    frames(120);
    for (int i = 0; i < 30; ++i) {
        robot.transform().setPosition(robot.transform().position() + Vec3{0.1f, 0, 0});
        frames(1);
    }
    const Vec3 got = camObject.transform().position();
    EXPECT_LT(got.x, 7 - 0.5f) << "behind its resting point while the target moves";
    EXPECT_GT(got.x, 4 + 1.0f) << "but it follows";
    frames(120);
    expectAt({7, 4, 20}, 1e-3f, "settled again");
}

TEST_F(ThirdPersonCameraTest, StandsStillWhilePaused) {
    frames(2);
    const Vec3 before = camObject.transform().position();
    app.world().time().setTimeScale(0);
    robot.transform().setPosition({0, 1, 0});
    frames(30);
    EXPECT_EQ(camObject.transform().position(), before);
}

TEST_F(ThirdPersonCameraTest, SetTargetMovesOnSmoothlyToTheNewObject) {
    frames(2);
    cam->setTarget(&dino);
    EXPECT_EQ(cam->target.get(), &dino);
    frames(1);
    // Dinosaur facing -z: 6 behind is +z.
    const Vec3 rest{-5, 4.6f, 6};
    EXPECT_GT((camObject.transform().position() - rest).length(), 5.0f)
        << "no jump to the new target";
    frames(180);
    expectAt(rest, 1e-3f, "behind the dinosaur");
    cam->setTarget({});
    const Vec3 at = camObject.transform().position();
    dino.transform().setPosition({100, 0, 0});
    frames(10);
    EXPECT_EQ(camObject.transform().position(), at) << "no target: it stays";
}

// The distances are for the robot's controller height (1); a taller body pushes the camera back,
// up and its look point up in proportion, so the dinosaur's body and tail leave the view clear.
TEST_F(ThirdPersonCameraTest, KeepsItsDistanceInProportionToTheBodyFollowed) {
    struct Case {
        const char* what;
        float controllerHeight;  // 0: the target has no controller
        float back, up, look;
    };
    for (const Case& c : {Case{"no controller", 0, 6, 3, 1.2f}, Case{"robot", 1, 6, 3, 1.2f},
                          Case{"dinosaur", 1.6f, 9.6f, 4.8f, 1.92f}}) {
        SCOPED_TRACE(c.what);
        SceneObject& body = app.world().createObject(c.what);
        body.transform().setPose({0, 2, 0}, Quat::euler(0, 0, 0));  // facing +z
        if (c.controllerHeight > 0)
            body.addComponent<ThirdPersonController>().height = c.controllerHeight;
        cam->setTarget(&body);
        cam->snapToTarget();
        expectAt({0, 2 + c.up, -c.back}, 1e-3f, "resting pose");
        const Vec3 look = (Vec3{0, 2 + c.look, 0} - Vec3{0, 2 + c.up, -c.back}).normalized();
        EXPECT_GT(camObject.transform().forward().dot(look), 0.9999f);
    }
}

// A wall between the robot and the camera's resting place: the camera comes on in front of it,
// never in it, keeps looking at the robot, and eases back out once the wall is gone.
TEST_F(ThirdPersonCameraTest, PullsInBeforeAWallAndEasesBackOut) {
    registerPhysicsClasses();
    SceneObject& wall = app.world().createObject("Wall");
    wall.transform().setPosition({7, 3, 20});
    wall.addComponent<BoxCollider>().setSize({1, 6, 20});  // x from 6.5 to 7.5, the robot at 10
    frames(1);
    const Vec3 pulled = camObject.transform().position();
    EXPECT_GT(pulled.x, 7.5f + CameraClearance::kRadius - 0.05f) << "on the robot's side";
    EXPECT_LT(pulled.x, 10.0f);
    EXPECT_GT(camObject.transform().forward().x, 0.5f) << "still looking at the robot";
    wall.setActive(false);
    frames(6);
    const float easing = camObject.transform().position().x;
    EXPECT_LT(easing, pulled.x - 0.2f) << "on its way out";
    EXPECT_GT(easing, 4.5f) << "not snapped back";
    frames(180);
    expectAt({4, 4, 20}, 1e-3f, "back at rest");
}

}  // namespace
}  // namespace triform::test
