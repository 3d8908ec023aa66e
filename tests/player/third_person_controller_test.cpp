// ThirdPersonController on the real physics: falling onto the ground and standing on it, the
// landing dust (once per landing, never with one alive, never at a take-off), walking and
// turning by buttons, axes and stick, walls, jumps and the pause.

#include "player/third_person_controller.h"

#include <functional>
#include <string>
#include <vector>

#include "level/game_play_manager.h"
#include "level/landing_dust.h"
#include "level/level_classes.h"
#include "platform/physics/box_collider.h"
#include "tests/player/forms_fixture.h"

namespace triform::test {
namespace {

class ThirdPersonControllerTest : public ::testing::Test {
protected:
    ThirdPersonControllerTest() {
        registerPlayerClasses();
        registerLevelClasses();  // the dust is copied, so its class must be known
        World& w = app.world();
        SceneObject& ground = w.createObject("Ground");
        // The box is 1 high and centred at -0.5, which puts its top at y = 0. The heights in all
        // tests count from there.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});

        SceneObject& dust = w.createObject("Dust");
        // This object is only the pattern for the copies. It stays inactive, and dusts() does not
        // count it, so an empty result means that no landing has raised dust.
        dust.setActive(false);
        dust.addComponent<LandingDust>().lifetime = 3;
        manager = &w.createObject("Manager").addComponent<GamePlayManager>();
        manager->ground_particles = &dust;

        robot = &w.createObject("Robot");
        feet = &w.createObject("Feet", robot);
        // The feet hang 1 below the robot's origin, so a robot standing on the ground has y = 1.
        feet->transform().setLocalPosition({0, -1, 0});
        robot->transform().setPose({0, 1, 0}, Quat::euler(0, 90, 0));  // standing, facing +x
        tpc = &robot->addComponent<ThirdPersonController>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app.world().runFrame(1.0 / 60);
    }
    void run(double seconds) { app.runFor(seconds); }
    Vec3 at() const { return robot->transform().position(); }
    float yaw() const { return robot->transform().eulerAngles().y; }
    std::vector<LandingDust*> dusts() { return app.world().componentsOf<LandingDust>(true); }

    GameTestWorld app;
    GamePlayManager* manager = nullptr;
    SceneObject* robot = nullptr;
    SceneObject* feet = nullptr;
    ThirdPersonController* tpc = nullptr;
};

TEST_F(ThirdPersonControllerTest, FallsOntoTheGroundWithOneLandingDust) {
    robot->transform().setPosition({2, 3, 4});
    // Ten frames are a sixth of a second. The feet start 2 above the ground, so the robot is still
    // well up in the air.
    frames(10);
    EXPECT_FALSE(tpc->grounded());
    EXPECT_LT(at().y, 3.0f);
    EXPECT_TRUE(dusts().empty()) << "no dust in the air";
    run(1.0);
    EXPECT_TRUE(tpc->grounded());
    EXPECT_NEAR(at().y, 1.0f, 1e-3f) << "feet on the ground";
    EXPECT_NEAR(at().x, 2.0f, 1e-4f);
    ASSERT_EQ(dusts().size(), 1u);
    // The dust is raised while the feet are close to the ground but have not yet settled, so its
    // height lies above the clearance and at most at minGroundDistance.
    const Vec3 puff = dusts()[0]->transform().position();
    EXPECT_NEAR(puff.x, 2.0f, 1e-3f);
    EXPECT_NEAR(puff.z, 4.0f, 1e-3f);
    EXPECT_GT(puff.y, ThirdPersonController::kDustClearance)
        << "at the feet, just before they settled";
    EXPECT_LE(puff.y, tpc->minGroundDistance);
    EXPECT_TRUE(manager->partcheck);
    // Just longer than the dust's lifetime of 3 s. Its end must also clear partcheck, or no later
    // landing could raise dust.
    run(3.1);
    EXPECT_TRUE(dusts().empty());
    EXPECT_FALSE(manager->partcheck);
    EXPECT_NEAR(at().y, 1.0f, 1e-3f) << "standing still raises no more dust";
}

TEST_F(ThirdPersonControllerTest, NoDustWhileOneIsAlive) {
    // Set by hand to stand for a dust that is still alive, so the landing below must not add one.
    manager->partcheck = true;
    robot->transform().setPosition({0, 4, 0});
    run(1.5);
    EXPECT_TRUE(tpc->grounded());
    EXPECT_TRUE(dusts().empty());
}

TEST_F(ThirdPersonControllerTest, JumpTakesOffWithoutDustAndLandsWithIt) {
    // Lets the robot settle first, since a jump counts only when it starts from the ground.
    frames(5);
    ASSERT_TRUE(tpc->grounded());
    ASSERT_TRUE(dusts().empty()) << "standing on the ground from the start raises none";
    callMethod(*tpc, "jump");
    frames(1);
    EXPECT_TRUE(tpc->jumping());
    float top = at().y;
    // With a take-off speed of 7 and a gravity of 20 the top comes after 0.35 s, about 21 frames,
    // and the landing after 0.7 s, about 42. Thirty frames therefore take in the top and stop
    // before the landing.
    for (int i = 0; i < 30; ++i) {
        frames(1);
        top = std::max(top, at().y);
        EXPECT_TRUE(dusts().empty()) << "frame " << i;
    }
    // v^2 / 2g = 49 / 40 above the standing height.
    EXPECT_NEAR(top - 1.0f, 1.225f, 0.15f);
    run(1.0);
    EXPECT_TRUE(tpc->grounded());
    EXPECT_NEAR(at().y, 1.0f, 1e-3f);
    EXPECT_EQ(dusts().size(), 1u) << "the landing raises dust";
}

TEST_F(ThirdPersonControllerTest, JumpPressedInTheAirIsDropped) {
    robot->transform().setPosition({0, 5, 0});
    // After three frames the robot has barely begun to fall from y = 5, so the jump is asked for
    // in mid-air.
    frames(3);
    tpc->jump();
    run(1.5);
    EXPECT_TRUE(tpc->grounded());
    frames(10);
    EXPECT_NEAR(at().y, 1.0f, 1e-3f) << "no late take-off after landing";
}

struct WalkCase {
    const char* what;
    std::function<void(ThirdPersonController&, Input&)> hold;
    // Full input moves 5 units a second, so half an axis gives 2.5 and a stick at -0.4 gives -2.
    // Button and axis together add up to 2 but are clamped to 1, which gives 5 and not 10.
    float forward;  // units along +x (the robot faces +x) after 1 s
    float turned;   // degrees of yaw after 1 s
};

TEST_F(ThirdPersonControllerTest, WalksAndTurnsByEveryControl) {
    const std::vector<WalkCase> cases = {
        {"forward button", [](ThirdPersonController& c, Input&) { c.moveForwardDown(); }, 5, 0},
        {"back button", [](ThirdPersonController& c, Input&) { c.moveBackDown(); }, -5, 0},
        {"both buttons",
         [](ThirdPersonController& c, Input&) {
             c.moveForwardDown();
             c.moveBackDown();
         },
         0, 0},
        {"right button", [](ThirdPersonController& c, Input&) { c.turnRightDown(); }, 0, 150},
        {"left button", [](ThirdPersonController& c, Input&) { c.turnLeftDown(); }, 0, -150},
        {"Vertical axis", [](ThirdPersonController&, Input& in) { in.setAxis("Vertical", 0.5f); },
         2.5f, 0},
        {"Horizontal axis", [](ThirdPersonController&, Input& in) { in.setAxis("Horizontal", -1); },
         0, -150},
        {"stick", [](ThirdPersonController& c, Input&) { c.stickVertical(-0.4f); }, -2, 0},
        {"button and axis clamp",
         [](ThirdPersonController& c, Input& in) {
             c.moveForwardDown();
             in.setAxis("Vertical", 1);
         },
         5, 0},
    };
    Input& in = app.world().input();
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one robot, so each starts again from the same standing pose, with a
        // frame to settle before a control is held.
        robot->transform().setPose({0, 1, 0}, Quat::euler(0, 90, 0));
        frames(1);
        c.hold(*tpc, in);
        const float yaw0 = yaw();
        run(1.0);
        EXPECT_NEAR(at().x, c.forward, 0.1f);
        EXPECT_NEAR(at().y, 1.0f, 1e-3f);
        // Brings the difference into the range from -180 to 180. A left turn from 90 by 150
        // degrees may read as 300, which gives 210 and becomes -150.
        float turned = yaw() - yaw0;
        if (turned > 180) turned -= 360;
        if (turned < -180) turned += 360;
        if (c.turned == 0) {
            EXPECT_NEAR(at().z, 0.0f, 0.1f);
        }
        // At 150 degrees a second one frame turns 2.5 degrees, so the tolerance of 3 allows for
        // about one frame more or less.
        EXPECT_NEAR(turned, c.turned, 3.0f);
        // Let go of everything.
        tpc->moveForwardUp();
        // A button left held would add to the next case's input, so every control is released
        // whichever one the case used.
        tpc->moveBackUp();
        tpc->turnLeftUp();
        tpc->turnRightUp();
        tpc->stickVertical(0);
        in.setAxis("Vertical", 0);
        in.setAxis("Horizontal", 0);
    }
}

TEST_F(ThirdPersonControllerTest, StopsShortOfAWall) {
    SceneObject& wall = app.world().createObject("Wall");
    wall.transform().setPosition({3, 2, 0});
    wall.addComponent<BoxCollider>().setSize({1, 4, 10});  // its face at x = 2.5
    tpc->moveForwardDown();
    // Unhindered, the robot would get to x = 10 in this time. It must stop with its centre one
    // radius short of the wall's face.
    run(2.0);
    EXPECT_NEAR(at().x, 2.5f - tpc->radius, 0.02f);
}

TEST_F(ThirdPersonControllerTest, ClimbsAStepLowerThanItsHeight) {
    SceneObject& step = app.world().createObject("Step");
    step.transform().setPosition({5, 0.25f, 0});
    step.addComponent<BoxCollider>().setSize({4, 0.5f, 4});  // top at 0.5, from x = 3
    tpc->moveForwardDown();
    run(1.0);
    // The robot reaches the same 5 units as on flat ground, so climbing costs no distance, and it
    // stands at 0.5 + 1 = 1.5.
    EXPECT_NEAR(at().x, 5.0f, 0.1f);
    EXPECT_NEAR(at().y, 1.5f, 1e-3f);
}

TEST_F(ThirdPersonControllerTest, StandsStillWhilePaused) {
    robot->transform().setPosition({0, 3, 0});
    // The pause comes in mid-fall, so gravity as well as the held buttons would move the robot if
    // either ignored the time scale.
    frames(5);
    const Vec3 before = at();
    app.world().time().setTimeScale(0);
    tpc->moveForwardDown();
    tpc->turnLeftDown();
    run(1.0);
    EXPECT_EQ(at(), before);
}

}  // namespace
}  // namespace triform::test
