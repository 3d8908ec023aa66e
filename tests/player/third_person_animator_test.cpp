// ThirdPersonAnimator on the real controller and physics: what the body does (standing,
// walking at full and part speed, creeping, walking into a wall, jumping, falling, being placed
// elsewhere) becomes the animator's "Walk" and "Jump" and its pace.

#include "player/third_person_animator.h"

#include <functional>
#include <memory>

#include "platform/animation/animator.h"
#include "platform/physics/box_collider.h"
#include "player/third_person_controller.h"
#include "tests/player/forms_fixture.h"

namespace triform::test {
namespace {

/// Ground at y 0 with a wall 3 units ahead (+x) of the robot's spot, the robot on the ground
/// facing it, with its controller, animator and this component.
struct Stage {
    Stage() {
        registerPlayerClasses();
        World& w = app.world();
        SceneObject& ground = w.createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});
        robot = &w.createObject("Robot");
        robot->transform().setPose({0, 1, 0}, Quat::euler(0, 90, 0));
        tpc = &robot->addComponent<ThirdPersonController>();
        animator = &robot->addComponent<Animator>();
        animator->parameters = {{"Walk", false}, {"Jump", false}};
        driver = &robot->addComponent<ThirdPersonAnimator>();
        driver->strideSpeed = 5;
        app.runFor(0.2);  // settled on the ground
    }
    void wall() {
        SceneObject& w = app.world().createObject("Wall");
        w.transform().setPosition({3, 2, 0});
        w.addComponent<BoxCollider>().setSize({1, 4, 10});
    }

    GameTestWorld app;
    SceneObject* robot = nullptr;
    ThirdPersonController* tpc = nullptr;
    Animator* animator = nullptr;
    ThirdPersonAnimator* driver = nullptr;
};

TEST(ThirdPersonAnimatorTest, WhatTheBodyDoesSetsWalkJumpAndThePace) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> act;
        double then;  // seconds run after it
        bool walk, jump;
        float groundSpeed, pace;
    };
    const Case cases[] = {
        {"standing", [](Stage&) {}, 0.5, false, false, 0, 1},
        {"walking", [](Stage& s) { s.tpc->moveForwardDown(); }, 0.5, true, false, 5, 1},
        {"walking back", [](Stage& s) { s.tpc->moveBackDown(); }, 0.5, true, false, 5, 1},
        {"half the stick", [](Stage& s) { s.tpc->stickVertical(0.5f); }, 0.5, true, false, 2.5f,
         0.5f},
        {"a fifth of the stick: the slowest pace", [](Stage& s) { s.tpc->stickVertical(0.2f); },
         0.5, true, false, 1, 0.5f},
        {"creeping", [](Stage& s) { s.tpc->stickVertical(0.05f); }, 0.5, false, false, 0.25f, 1},
        {"into a wall",
         [](Stage& s) {
             s.wall();
             s.tpc->moveForwardDown();
             s.app.runFor(1.5);  // reaches it
         },
         0.5, false, false, 0, 1},
        {"turning on the spot", [](Stage& s) { s.tpc->turnLeftDown(); }, 0.5, false, false, 0, 1},
        {"rising after a take-off",
         [](Stage& s) {
             s.tpc->jump();
             s.app.frames(5);
         },
         0.0, false, true, 0, 1},
        {"jumping forward",
         [](Stage& s) {
             s.tpc->moveForwardDown();
             s.app.runFor(0.3);
             s.tpc->jump();
             s.app.frames(5);
         },
         0.0, true, true, 5, 1},
        {"falling from high up",
         [](Stage& s) {
             s.robot->transform().setPosition({0, 6, 0});
             s.app.frames(10);
         },
         0.0, false, true, 0, 1},
        {"landed again after a jump",
         [](Stage& s) {
             s.tpc->jump();
             s.app.runFor(1.5);
         },
         0.5, false, false, 0, 1},
        {"placed somewhere else",
         [](Stage& s) {
             s.tpc->moveForwardDown();
             s.app.runFor(0.3);
             s.robot->transform().setPosition({40, 1, 40});
             s.app.frames(1);
         },
         0.0, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage s;
        c.act(s);
        if (c.then > 0) s.app.runFor(c.then);
        EXPECT_EQ(s.animator->getBool("Walk"), c.walk);
        EXPECT_EQ(s.animator->getBool("Jump"), c.jump);
        EXPECT_NEAR(s.driver->groundSpeed(), c.groundSpeed, 0.01f);
        EXPECT_NEAR(s.animator->speed, c.pace, 0.01f);
    }
}

TEST(ThirdPersonAnimatorTest, AShowingStartsWithoutAStepAndThePauseChangesNothing) {
    Stage s;
    s.tpc->moveForwardDown();
    s.app.runFor(0.3);
    ASSERT_TRUE(s.animator->getBool("Walk"));
    // The game paused mid-walk: the parameters stay as they were.
    s.app.world().time().setTimeScale(0);
    s.app.frames(10);
    EXPECT_TRUE(s.animator->getBool("Walk"));
    s.app.world().time().setTimeScale(1);
    // Hidden (a switch of form), moved while hidden, shown again standing: no step from before.
    s.tpc->moveForwardUp();
    s.robot->setActive(false);
    s.robot->transform().setPosition({2, 1, 2});
    s.robot->setActive(true);
    s.app.frames(1);
    EXPECT_FALSE(s.animator->getBool("Walk"));
    EXPECT_NEAR(s.driver->groundSpeed(), 0, 1e-4f);
}

}  // namespace
}  // namespace triform::test
