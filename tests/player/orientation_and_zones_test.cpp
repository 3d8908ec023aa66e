// The upside-down watch (roll bounds, counting in total and in frames, failing once), the
// switch-button zones (only bodies tagged "Car"), and the z follower (smooth, no overshoot).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/animation/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_classes.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/world.h"
#include "player/animate_swap_button.h"
#include "player/player_classes.h"
#include "player/player_orientation_handler.h"
#include "player/target_follow.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

// Holds a car carrying the watch and counts how often Overturned is raised. The members are built
// in declaration order before the constructor body runs, so game must stay above car and watch,
// which are made from it.
class UpsideDown : public ::testing::Test {
protected:
    UpsideDown() {
        registerPlayerClasses();
        // Overturned belongs to the class, not to this watch, and the handler keeps a pointer to
        // the fixture. The destructor has to clear it, or a raise in a later test would write to a
        // fixture that is gone.
        PlayerOrientationHandler::Overturned.add(&fails, [this] { ++fails; });
        car.transform().setPosition({0, 1, 0});
        game.frames(1);  // start
    }
    ~UpsideDown() override { PlayerOrientationHandler::Overturned.clear(); }

    void roll(float degrees, float pitch = 0, float yaw = 40) {
        car.transform().setLocalEulerAngles({pitch, yaw, degrees});
    }

    test::GameTestWorld game;
    int fails = 0;
    SceneObject& car = game.world().createObject("Car");
    PlayerOrientationHandler& watch = car.addComponent<PlayerOrientationHandler>();
};

TEST_F(UpsideDown, OnlyARollStrictlyBetween90And270Counts) {
    EXPECT_EQ(watch.player.get(), &car);
    struct Case {
        float roll;
        bool counted;
        float pitch = 0, yaw = 40;
    };
    // The pairs 90 and 90.5, and 269.5 and 270, pin both ends as excluded. zAxis must give 300 and
    // 359.5 back unchanged, so the roll is read from 0 up to 360 and not as -60 or -0.5.
    const Case cases[] = {{0, false},   {90, false},  {90.5f, true},  {180, true}, {269.5f, true},
                          {270, false}, {300, false}, {89.5f, false}, {135, true}, {359.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("roll " + std::to_string(c.roll));
        roll(c.roll, c.pitch, c.yaw);
        // num runs on from case to case, so only its growth is compared. Four rows count, far too
        // few to reach the 300 that reset it.
        const int before = watch.num;
        game.frames(1);
        EXPECT_NEAR(watch.zAxis, c.roll, 0.01f);
        EXPECT_EQ(watch.num - before, c.counted ? 1 : 0);
    }
}

TEST_F(UpsideDown, ThreeHundredFramesInAllFailTheLevelOnce) {
    roll(180);
    game.frames(150);
    roll(0);
    game.frames(500);  // upright: the count waits
    EXPECT_EQ(watch.num, 150);
    // 150 frames are already counted, so 149 more give 299, and the single frame after them makes
    // 300.
    roll(200);
    game.frames(149);
    EXPECT_EQ(fails, 0);
    game.frames(1);
    EXPECT_EQ(fails, 1);
    EXPECT_TRUE(watch.gameFail);
    EXPECT_EQ(watch.num, 0);
    game.frames(600);  // still upside down: never again
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(watch.num, 0);
}

TEST_F(UpsideDown, NoFrameCountsWhileThePauseHoldsGameTime) {
    car.transform().setLocalEulerAngles({180, 0, 0});  // end over end reads as a roll of 180
    game.frames(100);
    game.world().time().setTimeScale(0);
    // Twice the limit, so a count that ran on during the pause would fail the level here.
    // Afterwards 100 + 199 = 299, and one more frame raises the event.
    game.frames(600);
    EXPECT_EQ(watch.num, 100);
    EXPECT_EQ(fails, 0);
    game.world().time().setTimeScale(1);
    game.frames(199);
    EXPECT_EQ(fails, 0);
    game.frames(1);
    EXPECT_EQ(fails, 1);
}

// The zone is a trigger box centred on z 50 and 10 long, so it reaches from z 45 to 55. Bodies
// start at the origin, outside it, and the tests move them in and out by setting their position.
class Zones : public ::testing::Test {
protected:
    Zones() {
        registerPhysicsClasses();
        registerPlayerClasses();
        World& w = game.world();
        w.addSystem(std::make_unique<PhysicsSystem>(w));
        pulse = &button.addComponent<Animator>();
        // Off at the start, so that finding it on later shows the zone at work.
        pulse->setEnabled(false);
        zone.addComponent<BoxCollider>().setIsTrigger(true);
        zone.getComponent<BoxCollider>()->setSize({10, 4, 10});
        zone.addComponent<AnimateSwapButton>().swapButton = ObjectRef(&button);
        zone.transform().setPosition({0, 0, 50});
    }

    SceneObject& sensor(const std::string& tag) {
        SceneObject& o = game.world().createObject(tag + "Body");
        o.setTag(tag);
        o.transform().setPosition({0, 0, 0});
        o.addComponent<Rigidbody>().isKinematic = true;
        o.addComponent<BoxCollider>().setSize({1, 1, 1});
        return o;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) game.world().runFrame(0.02);
    }

    test::GameTestWorld game;
    SceneObject& button = game.world().createObject("SwapButton");
    SceneObject& zone = game.world().createObject("Zone");
    Animator* pulse = nullptr;
};

TEST_F(Zones, ACarInsideTheZoneRunsTheButtonAnimation) {
    SceneObject& car = sensor("Car");
    steps(2);
    EXPECT_FALSE(pulse->enabled());
    car.transform().setPosition({1, 0, 48});
    steps(2);
    EXPECT_TRUE(pulse->enabled());
    // The car is still inside at z 48. If merely staying in the zone started the animation, the
    // next five steps would turn it back on.
    pulse->setEnabled(false);  // a press of the switch button stops it
    steps(5);
    EXPECT_FALSE(pulse->enabled()) << "it starts again only at the next entry";
    car.transform().setPosition({0, 0, 80});
    steps(2);
    car.transform().setPosition({0, 0, 52});
    steps(2);
    EXPECT_TRUE(pulse->enabled());
    car.transform().setPosition({0, 0, 90});
    steps(2);
    EXPECT_FALSE(pulse->enabled());
}

TEST_F(Zones, OtherTagsAreIgnored) {
    for (const char* tag : {"Player", "Truck", "Untagged"}) {
        SCOPED_TRACE(tag);
        SceneObject& body = sensor(tag);
        steps(1);
        body.transform().setPosition({0, 0, 50});
        steps(2);
        EXPECT_FALSE(pulse->enabled());
        // Switched on by hand, because an animator that is already off could not show whether
        // leaving turns it off.
        pulse->setEnabled(true);
        body.transform().setPosition({0, 0, 90});
        steps(2);
        EXPECT_TRUE(pulse->enabled()) << "leaving does not stop it either";
        pulse->setEnabled(false);
    }
}

TEST(TargetFollow, ReachesTheTargetsZWithoutOvershootAndKeepsItsXAndY) {
    registerPlayerClasses();
    test::GameTestWorld game;
    World& w = game.world();
    SceneObject& target = w.createObject("Target");
    target.transform().setPosition({30, 8, 20});
    SceneObject& follower = w.createObject("Follower");
    follower.transform().setPosition({-2, 1, 0});
    auto& follow = follower.addComponent<TargetFollow>();
    follow.targetToFollow = ObjectRef(&target);

    float last = 0;
    bool rising = true;
    for (int step = 0; step < 50; ++step) {  // one second of physics steps
        w.runFrame(0.02);
        const Vec3 at = follower.transform().position();
        ASSERT_FLOAT_EQ(at.x, -2);
        ASSERT_FLOAT_EQ(at.y, 1);
        ASSERT_LE(at.z, 20.0f) << "no overshoot, step " << step;
        rising = rising && at.z >= last;
        last = at.z;
    }
    EXPECT_TRUE(rising);
    EXPECT_NEAR(last, 20.0f, 0.01f);
    // After about dampTime it has covered most of the way.
    target.transform().setPosition({0, 0, -20});
    // The follower starts near z 20 with 40 units to go: below 0 means more than half is covered,
    // above -20 that it has not yet arrived.
    for (int i = 0; i < 8; ++i) w.runFrame(0.02);  // 0.16 s
    const float z = follower.transform().position().z;
    EXPECT_LT(z, 0.0f);
    EXPECT_GT(z, -20.0f);

    // Paused: physics steps stop, and so does the follower.
    w.time().setTimeScale(0);
    // The follower is still on its way, so any step run in these 0.6 s would move it off z.
    for (int i = 0; i < 30; ++i) w.runFrame(0.02);
    EXPECT_FLOAT_EQ(follower.transform().position().z, z);
}

}  // namespace
}  // namespace triform
