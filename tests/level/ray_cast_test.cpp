/*
 * Fires the robot's two aiming rays at enemies in a small level and checks what each frame leaves
 * behind. Each ray that hits draws a beam and a spark, and takes 1 health if the object is tagged
 * enemy. A table varies what stands in the line of fire, with a new level for each row; the later
 * tests look at the beam's geometry, switching the aim off, and an enemy's death. A Shooter
 * borrows the level's spark and beam material, so the level has to exist first.
 */
#include "level/ray_cast.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/level/level_scene.h"

namespace triform::leveltest {
namespace {

// The robot: the aiming component on the body, its two muzzles 0.3 to each side at chest
// height. The level's car loses its "Player" tag, so enemies stand still and never shoot.
struct Shooter {
    explicit Shooter(Level& level) {
        level.player.setTag("Untagged");
        SceneObject& body = level.world.createObject("Robot");
        // The muzzles are children of the body, so turning the body swings both of them and their
        // rays with it.
        SceneObject& p1 = level.world.createObject("MuzzleLeft", &body);
        p1.transform().setLocalPosition({-0.3f, 1, 0});
        SceneObject& p2 = level.world.createObject("MuzzleRight", &body);
        p2.transform().setLocalPosition({0.3f, 1, 0});
        aim = &body.addComponent<RayCast>();
        aim->RayCastP1 = &p1;
        aim->RayCastP2 = &p2;
        aim->fire = &level.spark;
        aim->mm = level.beamMaterial;
    }
    // Owned by the level's world, so it is valid no longer than that world.
    RayCast* aim;
};

struct RayCase {
    const char* what;
    std::function<Enemy&(Level&, Shooter&)> lay;  // returns the object in the line of fire
    float lossPerFrame;
    // Counts rays that strike anything, tagged enemy or not, so it can exceed the health lost.
    int hitsPerFrame;
    int missesPerFrame;  // "Did not Hit": the first ray only
};

TEST(RayCastTable, EachRayThatHitsDrawsAndDamagesOnlyEnemies) {
    const RayCase cases[] = {
        {"both rays on an enemy",
         [](Level& l, Shooter&) -> Enemy& {
             // The enemy's box is 1 wide, here x from -0.5 to 0.5, and takes in both rays at -0.3
             // and 0.3.
             return l.enemy({0, 0, 10});
         },
         2, 2, 0},
        {"only the second ray on an enemy",
         [](Level& l, Shooter&) -> Enemy& {
             // The box spans x from 0.1 to 1.1: the ray at 0.3 hits, while the first ray at -0.3
             // passes by and logs the miss.
             return l.enemy({0.6f, 0, 10});
         },
         1, 1, 1},
        {"only the first ray on an enemy",
         [](Level& l, Shooter&) -> Enemy& {
             // The mirror image, x from -1.1 to -0.1. The second ray misses, but its miss is not
             // logged, hence 0.
             return l.enemy({-0.6f, 0, 10});
         },
         1, 1, 0},
        {"an object not tagged enemy",
         [](Level& l, Shooter&) -> Enemy& {
             Enemy& e = l.enemy({0, 0, 10});
             // The box stays in place, so beams and sparks still appear; without the tag no health
             // is lost.
             e.object().setTag("Untagged");
             return e;
         },
         0, 2, 0},
        {"nothing ahead",
         [](Level& l, Shooter&) -> Enemy& {
             return l.enemy({0, 0, -10});
         },
         0, 0, 1},
        {"aim turned towards +x",
         [](Level& l, Shooter& s) -> Enemy& {
             // A quarter turn about y carries the aim from +z to +x and places the muzzles at z of
             // plus and minus 0.3, both within the box of an enemy at x = 10.
             s.aim->object().transform().setEulerAngles({0, 90, 0});
             return l.enemy({10, 0, 0});
         },
         2, 2, 0},
    };
    // Three frames last 0.06 s, too short for any beam or spark to expire, so those alive equal
    // those made. With both rays on an enemy that is 6 beams, and health falls from 100 to 94.
    constexpr int kFrames = 3;
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        Level level;
        Shooter shooter(level);
        Enemy& target = c.lay(level, shooter);
        level.steps(kFrames);
        EXPECT_FLOAT_EQ(target.health_value, 100 - c.lossPerFrame * kFrames);
        EXPECT_EQ(level.logged("log Did Hit"), c.hitsPerFrame * kFrames);
        EXPECT_EQ(level.logged("log Did not Hit"), c.missesPerFrame * kFrames);
        EXPECT_EQ(level.beams(), static_cast<std::size_t>(c.hitsPerFrame * kFrames));
        EXPECT_EQ(level.effects(), c.hitsPerFrame * kFrames);
    }
}

class RayCastTest : public LevelScene {
protected:
    // The Level base is complete before this member is built, so handing it over here is sound.
    Shooter shooter{*this};
};

TEST_F(RayCastTest, BeamRunsFromTheMuzzleToTheHitPointAndEffectStandsThere) {
    enemy({0.6f, 0, 10});  // in front of the right muzzle only; its box's near face is z = 9.5
    steps(1);
    const auto lines = world.componentsOf<LineRenderer>(true);
    ASSERT_EQ(lines.size(), 1u);
    const LineRenderer& beam = *lines[0];
    ASSERT_EQ(beam.points.size(), 2u);
    EXPECT_EQ(beam.points[0], shooter.aim->RayCastP2->transform().position());
    EXPECT_NEAR(beam.points[1].z, 9.5f, 1e-3f);
    // The ray runs straight along +z, so the hit keeps the muzzle's x of 0.3 instead of moving to
    // the enemy's centre at 0.6.
    EXPECT_NEAR(beam.points[1].x, 0.3f, 1e-3f);
    EXPECT_EQ(beam.startWidth, 0.5f);
    EXPECT_EQ(beam.endWidth, 0.5f);
    EXPECT_EQ(beam.material, beamMaterial);
    EXPECT_EQ(beam.object().transform().position(), beam.points[0]);
    world.forEachObject([&](SceneObject& o) {
        // Passes over the hidden template, which bears the same name as its shown copies.
        if (o.name() != "Spark" || !o.activeInHierarchy()) return;
        EXPECT_LT(distance(o.transform().position(), beam.points[1]), 1e-4f);
        EXPECT_EQ(o.transform().rotation(), Quat::identity());
    });
}

TEST_F(RayCastTest, DamageCountsPerFrameWhileEnabledOnly) {
    Enemy& e = enemy({0, 0, 10});
    steps(5);
    EXPECT_FLOAT_EQ(e.health_value, 90);  // 2 rays x 5 frames
    shooter.aim->setEnabled(false);       // the attack button let go
    // An unchanged journal proves that the rays stop altogether, as even a miss by the first ray
    // would add a line.
    const std::size_t lines = world.journal().size();
    steps(5);
    EXPECT_FLOAT_EQ(e.health_value, 90);
    EXPECT_EQ(world.journal().size(), lines);
    seconds(1);
    EXPECT_EQ(beams(), 0u);  // all gone by their timers
    EXPECT_EQ(effects(), 0);
}

TEST_F(RayCastTest, EnemyShotDownDiesAndIsRemoved) {
    Enemy& e = enemy({0, 0, 10}, 3);
    // Turns empty when the enemy is removed; `e` itself must not be used after that.
    const ObjectRef body = &e.object();
    steps(2);  // 3 - 4 = -1: below 0, which kills at any distance
    shooter.aim->setEnabled(false);
    EXPECT_LT(e.health_value, 0);
    // Gives the enemy a frame of its own to notice its health and raise the death flag.
    steps(1);
    EXPECT_TRUE(e.Anim->getBool("Death"));
    seconds(3.1);
    EXPECT_FALSE(body);
}

}  // namespace
}  // namespace triform::leveltest
