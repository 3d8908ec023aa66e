// Rigid bodies: what moves them and what does not, disabling, teleports, forces, handles and
// determinism.

#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include "platform/base/programmer_error.h"

#include <cstring>
#include <ostream>

#include "tests/platform/physics/physics_scenes.h"

namespace triform {
namespace {

using test::addGround;
using test::steps;

BodyId addBox(PhysicsWorld& world, Vec3 position, float mass, bool kinematic = false,
              std::uint64_t user = 7) {
    BodyDesc desc;
    desc.pose.position = position;
    desc.mass = mass;
    desc.kinematic = kinematic;
    const BodyId body = world.addBody(desc);
    ColliderDesc box = ColliderDesc::box({0.5f, 0.5f, 0.5f});
    box.user = user;
    world.addCollider(body, box);
    return body;
}

struct FallCase {
    const char* what;
    float mass;
    bool kinematic;
    bool falls;

    friend void PrintTo(const FallCase& c, std::ostream* os) { *os << c.what; }
};

class BodyFallTest : public ::testing::TestWithParam<FallCase> {};

TEST_P(BodyFallTest, OnlyDynamicBodiesFall) {
    const FallCase& c = GetParam();
    PhysicsWorld world;
    const BodyId body = addBox(world, {0, 10, 0}, c.mass, c.kinematic);
    steps(world, 50);  // one second
    const float y = world.pose(body).position.y;
    if (c.falls) {
        EXPECT_NEAR(y, 10 - 0.5f * 9.81f, 0.15f) << c.what;
        EXPECT_NEAR(world.linearVelocity(body).y, -9.81f, 0.01f) << c.what;
    } else {
        EXPECT_EQ(y, 10.0f) << c.what;
        EXPECT_EQ(world.linearVelocity(body), Vec3{}) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BodyFallTest,
                         ::testing::Values(FallCase{"dynamic", 2, false, true},
                                           FallCase{"kinematic", 2, true, false},
                                           FallCase{"static (mass 0)", 0, false, false},
                                           FallCase{"kinematic without mass", 0, true, false}));

TEST(PhysicsWorld, DynamicBodyComesToRestOnGroundAtItsCollidersHeight) {
    PhysicsWorld world;
    addGround(world, 0);
    // The collider sits 0.3 above the origin, the centre of mass at the collider's centre.
    BodyDesc desc;
    desc.pose.position = {0, 3, 0};
    desc.mass = 5;
    desc.centerOfMass = {0, 0.3f, 0};
    const BodyId body = world.addBody(desc);
    ColliderDesc box = ColliderDesc::box({0.5f, 0.25f, 0.5f});
    box.offset.position = {0, 0.3f, 0};
    world.addCollider(body, box);
    steps(world, 150);
    // Bottom of the box: origin + 0.3 - 0.25 on the ground, within the contact slop.
    EXPECT_NEAR(world.pose(body).position.y, -0.05f, 0.02f);
    EXPECT_LT(world.linearVelocity(body).length(), 0.01f);
}

TEST(PhysicsWorld, KinematicFlagSwitchesAtRunTime) {
    PhysicsWorld world;
    const BodyId body = addBox(world, {0, 10, 0}, 2, true);
    steps(world, 10);
    EXPECT_EQ(world.pose(body).position.y, 10.0f);

    world.setKinematic(body, false);
    EXPECT_FALSE(world.isKinematic(body));
    steps(world, 10);
    EXPECT_LT(world.pose(body).position.y, 9.8f);
    EXPECT_LT(world.linearVelocity(body).y, -1.0f);

    world.setKinematic(body, true);
    EXPECT_EQ(world.linearVelocity(body), Vec3{});  // held at once
    const float held = world.pose(body).position.y;
    steps(world, 10);
    EXPECT_EQ(world.pose(body).position.y, held);
}

TEST(PhysicsWorld, MassDecidesBetweenStaticAndDynamic) {
    PhysicsWorld world;
    const BodyId body = addBox(world, {0, 10, 0}, 0);
    steps(world, 10);
    EXPECT_EQ(world.pose(body).position.y, 10.0f);
    world.setMass(body, 3);
    EXPECT_EQ(world.mass(body), 3.0f);
    steps(world, 10);
    EXPECT_LT(world.pose(body).position.y, 9.8f);
    world.setMass(body, 0);
    EXPECT_EQ(world.linearVelocity(body), Vec3{});
    const float held = world.pose(body).position.y;
    steps(world, 10);
    EXPECT_EQ(world.pose(body).position.y, held);
}

TEST(PhysicsWorld, KinematicBodyPushesDynamicOnesButIsNotPushed) {
    PhysicsWorld world;
    world.setGravity({});
    const BodyId wall = addBox(world, {0, 0, 0}, 1, true);
    const BodyId ball = world.addBody(test::bodyDesc({{0, 0, 3}, {}}, 1));
    world.addCollider(ball, ColliderDesc::sphere(0.5f));
    world.setLinearVelocity(ball, {0, 0, -5});
    steps(world, 50);
    EXPECT_EQ(world.pose(wall).position, Vec3{});
    EXPECT_GE(world.pose(ball).position.z, 0.95f);  // stopped at the wall's face, not through it
}

TEST(PhysicsWorld, DisabledBodyTakesNoPart) {
    PhysicsWorld world;
    // A platform at y = 5; a box dropped on it rests while it is enabled, falls through while not.
    const BodyId platform = world.addBody(test::bodyDesc({{0, 5, 0}, {}}, 0));
    world.addCollider(platform, ColliderDesc::box({3, 0.5f, 3}));
    const BodyId box = addBox(world, {0, 7, 0}, 1);
    steps(world, 100);
    EXPECT_NEAR(world.pose(box).position.y, 6.0f, 0.05f);

    // The resting box has fallen asleep by now; taking the platform away must wake it.
    EXPECT_TRUE(world.rayCast({2, 20, 0}, {0, -1, 0}));
    world.setBodyEnabled(platform, false);
    EXPECT_FALSE(world.rayCast({2, 20, 0}, {0, -1, 0}));
    steps(world, 50);
    EXPECT_LT(world.pose(box).position.y, 4.0f);

    // A disabled dynamic body does not fall and keeps its velocity for later.
    world.setLinearVelocity(box, {1, 0, 0});
    const Vec3 velocity = world.linearVelocity(box);
    world.setBodyEnabled(box, false);
    const Pose held = world.pose(box);
    steps(world, 20);
    EXPECT_EQ(world.pose(box), held);
    world.setBodyEnabled(box, true);
    EXPECT_EQ(world.linearVelocity(box), velocity);
    world.step();
    EXPECT_LT(world.pose(box).position.y, held.position.y);
}

// A box falls asleep on a platform; the platform (static or kinematic) moves out from under it,
// a short slide (its old and new places overlap) or far away: the box must wake and fall.
TEST(PhysicsWorld, AMovedPlatformWakesWhatSleptOnIt) {
    struct Case {
        const char* what;
        bool kinematic;
        Vec3 to;
    };
    const Case cases[] = {
        {"static, a short slide", false, {5, 5, 0}},
        {"static, far away", false, {50, 5, 0}},
        {"kinematic, a short slide", true, {5, 5, 0}},
        {"kinematic, far away", true, {50, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld world;
        BodyDesc d = test::bodyDesc({{0, 5, 0}, {}}, 0);
        d.kinematic = c.kinematic;
        const BodyId platform = world.addBody(d);
        world.addCollider(platform, ColliderDesc::box({3, 0.5f, 3}));
        const BodyId box = addBox(world, {0, 7, 0}, 1);
        steps(world, 150);  // asleep by now
        ASSERT_NEAR(world.pose(box).position.y, 6.0f, 0.05f);
        world.setPose(platform, {c.to, {}});
        steps(world, 50);
        EXPECT_LT(world.pose(box).position.y, 4.0f);
    }
}

TEST(PhysicsWorld, TeleportKeepsDynamicVelocityAndMovesCollidersAtOnce) {
    PhysicsWorld world;
    world.setGravity({});
    const BodyId body = addBox(world, {0, 0, 0}, 1, false, 42);
    world.setLinearVelocity(body, {2, 0, 0});
    const Pose target{{10, 1, 5}, Quat::euler(0, 90, 0)};
    world.setPose(body, target);
    EXPECT_NEAR(world.pose(body).position.x, 10, 1e-5f);
    EXPECT_LT(angleBetween(world.pose(body).rotation, target.rotation), 0.01f);
    // Ray casts see the new place before any step.
    const auto hit = world.rayCast({10, 1, -5}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 42u);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    world.step();
    EXPECT_NEAR(world.pose(body).position.x, 10 + 2 * PhysicsWorld::kStep, 1e-5f);
}

TEST(PhysicsWorld, ForcesActForOneStep) {
    PhysicsWorld world;
    world.setGravity({});
    const BodyId body = addBox(world, {0, 0, 0}, 4);
    world.addForce(body, {8, 0, 0});  // 2 units/s² for one step
    world.step();
    EXPECT_NEAR(world.linearVelocity(body).x, 2 * PhysicsWorld::kStep, 1e-6f);
    world.step();
    EXPECT_NEAR(world.linearVelocity(body).x, 2 * PhysicsWorld::kStep, 1e-6f);

    // Off-centre force turns the body; a torque alone turns it without moving it.
    const BodyId spinner = addBox(world, {5, 0, 0}, 1);
    world.addForceAtPoint(spinner, {0, 0, 10}, {5.5f, 0, 0});
    world.step();
    EXPECT_GT(world.linearVelocity(spinner).z, 0.0f);
    EXPECT_LT(world.angularVelocity(spinner).y, 0.0f);  // +x arm, +z push: turns to the left
    const BodyId turner = addBox(world, {-5, 0, 0}, 1);
    world.addTorque(turner, {0, 3, 0});
    world.step();
    EXPECT_EQ(world.linearVelocity(turner), Vec3{});
    EXPECT_GT(world.angularVelocity(turner).y, 0.0f);
}

TEST(PhysicsWorld, StaleHandlesDoNothingAndAreProgrammerErrors) {
    PhysicsWorld world;
    const BodyId body = addBox(world, {0, 0, 0}, 1);
    const WheelId wheel = world.addWheel(body, {});
    const ColliderId collider = world.addCollider(body, ColliderDesc::sphere(1));
    ProgrammerErrors::Catch caught;
    world.removeBody(body);
    // Asking and removing again are no mistakes (the body took its parts with it).
    EXPECT_FALSE(world.contains(body));
    EXPECT_FALSE(world.contains(wheel));
    EXPECT_FALSE(world.contains(collider));
    world.removeCollider(collider);
    world.removeWheel(wheel);
    world.removeBody(body);
    world.pose(BodyId{});  // nor is the empty handle
    EXPECT_TRUE(caught.messages().empty());
    // Using them is: each call reads as zero and is reported.
    world.setPose(body, {{1, 2, 3}, {}});
    world.setMotorTorque(wheel, 100);
    EXPECT_EQ(world.pose(body), Pose{});
    EXPECT_EQ(world.motorTorque(wheel), 0.0f);
    EXPECT_EQ(world.colliderUser(collider), 0U);
    EXPECT_FALSE(world.addCollider(body, ColliderDesc::box({1, 1, 1})));
    EXPECT_FALSE(world.addWheel(body, {}));
    ASSERT_EQ(caught.messages().size(), 7U);
    EXPECT_EQ(caught.messages()[0], "physics: a stale BodyId (slot " + std::to_string(body.index) +
                                        ", generation 1) was used; what it named was removed");
    EXPECT_NE(caught.messages()[1].find("a stale WheelId"), std::string::npos);
    EXPECT_NE(caught.messages()[4].find("a stale ColliderId"), std::string::npos);

    // The freed slot is reused with a new generation: the old handle stays gone.
    const BodyId next = addBox(world, {0, 0, 0}, 1);
    EXPECT_EQ(next.index, body.index);
    EXPECT_FALSE(world.contains(body));
    EXPECT_TRUE(world.contains(next));
    const auto hit = world.rayCast({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_NE(hit->collider, collider);
}

TEST(PhysicsWorld, MeshesAreStaticGeometryOnly) {
    PhysicsWorld world;
    const BodyId body = addBox(world, {0, 0, 0}, 1);
    ColliderDesc ramp = ColliderDesc::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    EXPECT_FALSE(world.addCollider(body, ramp));
    ramp.trigger = true;
    EXPECT_FALSE(world.addCollider({}, ramp));
    ramp.trigger = false;
    EXPECT_TRUE(world.addCollider({}, ramp));
    EXPECT_FALSE(world.addCollider({}, ColliderDesc::mesh({{0, 0, 0}}, {0, 0, 1})));
    EXPECT_FALSE(world.addCollider({}, ColliderDesc::mesh({{0, 0, 0}, {1, 0, 0}}, {0, 1})));
}

// Bullet runs on one thread with no hidden randomness: same calls, same bits.
TEST(PhysicsWorld, SameSetupAndInputsGiveIdenticalPoses) {
    auto run = [](PhysicsWorld& world) {
        addGround(world, 0);
        ColliderDesc ramp = ColliderDesc::box({2, 0.2f, 3});
        ramp.offset = {{0, 0.5f, 12}, Quat::euler(-15, 0, 0)};
        world.addCollider({}, ramp);
        std::vector<BodyId> bodies;
        for (int i = 0; i < 6; ++i) {
            bodies.push_back(addBox(world, {0.3f * i, 1 + 1.1f * i, 20}, 3));
        }
        const test::Car car(world, {0, 1.2f, 0});
        bodies.push_back(car.body);
        for (int s = 0; s < 300; ++s) {
            car.drive(world, s < 150 ? 400.0f : 0.0f, s < 150 ? 0.0f : 800.0f,
                      s % 100 < 50 ? 10.0f : -10.0f);
            world.step();
        }
        std::vector<Pose> poses;
        for (BodyId b : bodies) poses.push_back(world.pose(b));
        return poses;
    };
    PhysicsWorld a, b;
    const std::vector<Pose> first = run(a);
    const std::vector<Pose> second = run(b);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(Pose)), 0) << "body " << i;
    }
    // The run did something: the car moved and a box fell over.
    EXPECT_GT(first.back().position.length(), 3.0f);
}

}  // namespace
}  // namespace triform
