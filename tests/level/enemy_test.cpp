#include "level/enemy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/level/level_scene.h"

namespace triform::leveltest {
namespace {

enum class Outcome { Chase, Attack, Nothing, Die };

const char* nameOf(Outcome o) {
    switch (o) {
        case Outcome::Chase:
            return "chase";
        case Outcome::Attack:
            return "attack";
        case Outcome::Nothing:
            return "nothing";
        case Outcome::Die:
            return "die";
    }
    // Reached only for a value outside the enum. Without a default case, the compiler can warn
    // when a new outcome is not handled.
    return "?";
}

struct TableCase {
    float distance;
    float health;
    Outcome outcome;
};

bool run(Enemy& e) {
    return e.Anim->getBool("Run");
}

// Checks what one physics step did to an enemy that stood facing +z with a fresh agent, the
// player at the origin.
void expectOutcome(Enemy& e, Outcome o, std::size_t beams, int effects) {
    NavAgent& agent = *e.NMA;
    const Vec3 forward = e.transform().forward();
    // Facing +z gives x = 0, and a full turn towards the player gives x = -1; the limit of -0.99
    // leaves room for rounding. This works only while enemies are placed on the +x side.
    const bool faces = forward.x < -0.99f;  // turned towards the player on -x
    switch (o) {
        case Outcome::Chase:
            EXPECT_TRUE(agent.enabled());
            EXPECT_FALSE(agent.isStopped);
            EXPECT_TRUE(agent.hasDestination());
            EXPECT_EQ(agent.destination, Vec3{});
            EXPECT_TRUE(run(e));
            EXPECT_TRUE(faces);
            EXPECT_EQ(beams, 0u);
            break;
        case Outcome::Attack:
            EXPECT_FALSE(run(e));
            EXPECT_TRUE(agent.isStopped);
            EXPECT_EQ(agent.speed, 0);
            // One beam for each of the two muzzles, and a single effect for the step.
            EXPECT_EQ(beams, 2u);
            EXPECT_EQ(effects, 1);
            EXPECT_TRUE(faces);
            break;
        case Outcome::Nothing:
            EXPECT_TRUE(agent.enabled());
            EXPECT_FALSE(agent.isStopped);
            EXPECT_FALSE(agent.hasDestination());
            // The speed of a fresh agent, which shows that the step left it alone.
            EXPECT_EQ(agent.speed, 3.5f);
            EXPECT_FALSE(run(e));
            EXPECT_FALSE(faces);
            EXPECT_EQ(beams, 0u);
            break;
        case Outcome::Die:
            EXPECT_FALSE(agent.enabled());
            EXPECT_TRUE(e.Anim->getBool("Death"));
            EXPECT_FALSE(run(e));
            EXPECT_EQ(beams, 0u);
            break;
    }
    if (o != Outcome::Attack) {
        EXPECT_EQ(effects, 0);
    }
}

class EnemyTest : public LevelScene {};

// With health above zero the enemy chases beyond 10 units, attacks below 5 and does nothing
// between, both limits included. Zero health kills only in that middle band: at 7, 10 and 5 it
// dies, but at 12 it still chases and at 4 it still attacks. Negative health kills at each
// distance tried.
TEST(EnemyTable, DistanceAndHealthDecideEachStep) {
    const TableCase cases[] = {
        {12, 100, Outcome::Chase},   {4, 100, Outcome::Attack},  {7, 100, Outcome::Nothing},
        {12, 0, Outcome::Chase},     {7, 0, Outcome::Die},       {4, 0, Outcome::Attack},
        {12, -1, Outcome::Die},      {7, -0.5f, Outcome::Die},   {4, -1, Outcome::Die},
        {10, 100, Outcome::Nothing}, {5, 100, Outcome::Nothing}, {10, 0, Outcome::Die},
        {5, 0, Outcome::Die},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE("d " + std::to_string(c.distance) + ", h " + std::to_string(c.health) + ": " +
                     nameOf(c.outcome));
        // A new level for each row, so beams and effects are counted from zero and no earlier
        // enemy adds to them.
        Level level;
        Enemy& e = level.enemy({c.distance, 0, 0}, c.health);
        level.steps(1);
        expectOutcome(e, c.outcome, level.beams(), level.effects());
    }
}

TEST_F(EnemyTest, ChaseRunsAtThePlayerOnTheMesh) {
    Enemy& e = enemy({30, 0, 0});
    seconds(3);
    const float d = distance(e.transform().position(), player.transform().position());
    // Three seconds at 3.5 units per second cover 10.5, which would leave the enemy at 19.5. The
    // extra 1.5 allows for a slower start, so the limit is 21.
    EXPECT_LT(d, 30 - 3.5f * 3 + 1.5f);  // at about the agent's speed
    // Still beyond the chase limit, so the running flag checked next is expected to be set.
    EXPECT_GT(d, 10);
    EXPECT_TRUE(run(e));
}

TEST_F(EnemyTest, AttackShootsEveryStepAndItsBeamsAndEffectsGoByTheirTimers) {
    Enemy& e = enemy({4, 0, 0});
    steps(3);
    EXPECT_EQ(beams(), 6u);
    EXPECT_EQ(effects(), 3);
    // Each beam runs from a muzzle to the player, 0.5 wide, in the enemy's material.
    const auto lines = world.componentsOf<LineRenderer>(true);
    const Vec3 m1 = e.RayCastP1->transform().position();
    ASSERT_EQ(lines.back()->points.size(), 2u);
    EXPECT_EQ(lines.back()->points[1], Vec3{});
    EXPECT_EQ(lines.back()->startWidth, 0.5f);
    EXPECT_EQ(lines.back()->endWidth, 0.5f);
    EXPECT_EQ(lines.back()->material, beamMaterial);
    // The last two renderers are the pair from the latest step, the first muzzle's beam and then
    // the second's.
    EXPECT_EQ(lines[lines.size() - 2]->points[0], m1);
    EXPECT_EQ(lines.back()->points[0], e.RayCastP2->transform().position());
    // The effect stands at the player with no rotation.
    world.forEachObject([&](SceneObject& o) {
        if (o.name() != "Spark" || !o.activeInHierarchy()) return;
        EXPECT_EQ(o.transform().position(), Vec3{});
        EXPECT_EQ(o.transform().rotation(), Quat::identity());
    });

    // Out of range from here on: nothing new. The pairs came at 0.02, 0.04 and 0.06 s of game
    // time; each goes 0.2 s later, each effect 1 s later.
    e.transform().setPosition({7, 0, 0});
    // Ten steps in all, and the first pair is due only at 0.22 s.
    steps(7);  // 0.20 s
    EXPECT_EQ(beams(), 6u);
    // The pairs due at 0.22 and 0.24 s are gone, which leaves the one from the third step.
    steps(2);  // 0.24 s
    EXPECT_EQ(beams(), 2u);
    steps(1);
    EXPECT_EQ(beams(), 0u);
    EXPECT_EQ(effects(), 3);
    // Fifty steps in all, just short of the first effect's end at 1.02 s.
    steps(37);  // 1.00 s
    EXPECT_EQ(effects(), 3);
    steps(2);
    EXPECT_EQ(effects(), 1);
    steps(1);
    EXPECT_EQ(effects(), 0);
    EXPECT_FALSE(spark.activeSelf());  // the template stays, hidden
}

// An enemy shooting for a long while: the spares for a whole attack are made when it starts, and
// each shot shows a spent one again, so the count of objects does not change from the first shot
// on, while the counts on screen are those of fresh objects (two beams per step for 0.2 s, one
// effect per step for 1 s).
TEST_F(EnemyTest, ShotsShowSparesMadeAtTheStart) {
    enemy({4, 0, 0});
    steps(1);
    const std::size_t objects = world.objectCount();
    seconds(3);
    EXPECT_EQ(world.objectCount(), objects);
    EXPECT_EQ(beams(), 20u);
    EXPECT_EQ(effects(), 50);
}

TEST_F(EnemyTest, DyingEnemyIsRemovedThreeSecondsAfterItsFirstDyingStep) {
    Enemy& e = enemy({7, 0, 0}, 0);
    // The reference turns false once the object is removed, so it can still be tested then, when e
    // must no longer be used.
    const ObjectRef body = &e.object();
    steps(1);
    // Just under three seconds after the first dying step, so the body must still be there. The
    // next wait brings the time since that step to about 3.02 s.
    seconds(2.9);
    ASSERT_TRUE(body);
    EXPECT_FALSE(e.NMA->enabled());
    seconds(0.12);
    EXPECT_FALSE(body);
}

TEST_F(EnemyTest, ChaseGivesBackTheSpeedAnAttackTook) {
    // An agent speed of 5 and not the usual 3.5, so giving back a fixed default would fail.
    Enemy& e = enemy({4, 0, 0}, 100, 5);
    steps(1);
    EXPECT_EQ(e.NMA->speed, 0);
    e.transform().setPosition({20, 0, 0});
    steps(1);
    EXPECT_EQ(e.NMA->speed, 5);
    EXPECT_FALSE(e.NMA->isStopped);
    seconds(1);
    EXPECT_LT(e.transform().position().x, 20 - 2);  // it really runs again
}

TEST_F(EnemyTest, FollowsWhicheverFormIsTaggedPlayer) {
    SceneObject& robot = world.createObject("Robot");
    robot.transform().setPosition({16, 0, 4});  // 4 from the enemy
    robot.setActive(false);
    Enemy& e = enemy({16, 0, 0});
    // The car at the origin is 16 units away, so the enemy chases it, although the hidden,
    // untagged robot is only 4 away.
    steps(1);
    EXPECT_EQ(e.target, ObjectRef(&player));
    EXPECT_EQ(e.NMA->destination, Vec3{});
    // The switch: the car is hidden, the robot shown and tagged.
    player.setActive(false);
    robot.setTag("Player");
    robot.setActive(true);
    // A single step must be enough to change target, so a player looked up once and kept would
    // fail here.
    steps(1);
    EXPECT_EQ(e.target, ObjectRef(&robot));
    EXPECT_TRUE(e.NMA->isStopped);  // at 4 units it attacks the robot
    EXPECT_EQ(beams(), 2u);
}

TEST_F(EnemyTest, WithNoPlayerItStandsAndOnlyNegativeHealthKills) {
    Enemy& standing = enemy({20, 0, 0});
    Enemy& doomed = enemy({20, 0, 10}, -1);
    steps(1);  // chasing the car
    player.setActive(false);
    steps(1);
    EXPECT_FALSE(standing.target);
    EXPECT_TRUE(standing.NMA->isStopped);
    EXPECT_FALSE(run(standing));
    EXPECT_FALSE(doomed.NMA->enabled());
    EXPECT_TRUE(doomed.Anim->getBool("Death"));
    // Taken after the stop, so the second that follows shows that the enemy stays put and does not
    // go on towards its old destination.
    const Vec3 held = standing.transform().position();
    seconds(1);
    EXPECT_LT(distance(standing.transform().position(), held), 0.01f);
}

TEST_F(EnemyTest, FieldsAreRegisteredInDeclarationOrder) {
    Registry::global().add<Enemy>("Enemy");
    const ClassInfo* cls = Registry::global().find("Enemy");
    ASSERT_NE(cls, nullptr);
    // Each name is followed by a space, which is why the expected text ends with one.
    std::string names;
    for (const FieldInfo& f : cls->fields()) names += f.name + " ";
    EXPECT_EQ(names,
              "target RayCastP1 RayCastP2 NMA fire Anim deathcheck hitcheck deathCall mm "
              "health_value ");
    // Made without a scene, so these are the initial values of the class itself.
    Enemy fresh;
    EXPECT_FALSE(fresh.deathcheck);
    EXPECT_TRUE(fresh.hitcheck);
    EXPECT_TRUE(fresh.deathCall);
    EXPECT_EQ(fresh.health_value, 100);
}

}  // namespace
}  // namespace triform::leveltest
