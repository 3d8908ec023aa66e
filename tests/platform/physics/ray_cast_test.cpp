// Ray casts: the first solid collider, with its user id, point, distance and normal.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/physics/physics_world.h"
#include "platform/physics/ray_test.h"
#include "tests/platform/physics/physics_scenes.h"

namespace triform {
namespace {

// Two boxes in a row along +z and a trigger in front of both.
class RayCastTest : public ::testing::Test {
protected:
    // The boxes are given by half extents, so the near one fills z 9 to 11 and the far one 19 to
    // 21, while the trigger sphere covers z 3 to 7. A ray from the origin along +z passes through
    // the trigger before it can reach either box.
    RayCastTest() {
        ColliderDesc near = ColliderDesc::box({1, 1, 1});
        near.offset.position = {0, 0, 10};
        near.user = 10;
        nearBox = world.addCollider({}, near);
        ColliderDesc far = ColliderDesc::box({1, 1, 1});
        far.offset.position = {0, 0, 20};
        far.user = 20;
        farBox = world.addCollider({}, far);
        ColliderDesc trigger = ColliderDesc::sphere(2);
        trigger.offset.position = {0, 0, 5};
        // Without this flag the ray in the first test would stop at the sphere, at distance 5 - 2
        // = 3, and report user 5.
        trigger.trigger = true;
        trigger.user = 5;
        world.addCollider({}, trigger);
    }

    PhysicsWorld world;
    ColliderId nearBox, farBox;
};

TEST_F(RayCastTest, FirstHitIgnoringTriggers) {
    const auto hit = world.rayCast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, nearBox);
    EXPECT_EQ(hit->user, 10u);
    // The box was added with an empty BodyId, so the hit names a collider but no body.
    EXPECT_FALSE(hit->body);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit->point.z, 9.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
}

struct ReachCase {
    const char* what;
    Vec3 origin;
    Vec3 direction;
    float maxDistance;
    // Zero can stand for a miss because the fixture gives its colliders nonzero ids.
    std::uint64_t user;  // 0: no hit
    float distance;

    friend void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.what; }
};

class RayReachTest : public RayCastTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(RayReachTest, Reach) {
    const ReachCase& c = GetParam();
    const auto hit = world.rayCast(c.origin, c.direction, c.maxDistance);
    // A miss has to return here, since the checks below read through the hit.
    if (c.user == 0) {
        EXPECT_FALSE(hit) << c.what;
        return;
    }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->user, c.user) << c.what;
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayReachTest,
    ::testing::Values(
        ReachCase{"short of the first box", {0, 0, 0}, {0, 0, 1}, 8.9f, 0, 0},
        ReachCase{"just reaching it", {0, 0, 0}, {0, 0, 1}, 9.1f, 10, 9},
        ReachCase{"direction need not be unit", {0, 0, 0}, {0, 0, 7}, 9.1f, 10, 9},
        ReachCase{
            "unlimited from far away", {0, 0, -5000}, {0, 0, 1}, PhysicsWorld::kInfinity, 10, 5009},
        ReachCase{"from between the boxes onwards", {0, 0, 15}, {0, 0, 1}, 100, 20, 4},
        ReachCase{"from between, backwards", {0, 0, 15}, {0, 0, -1}, 100, 10, 4},
        ReachCase{"from inside a box it sees the next", {0, 0, 10}, {0, 0, 1}, 100, 20, 9},
        ReachCase{"along a side, just outside", {1.01f, 0, 0}, {0, 0, 1}, 100, 0, 0},
        ReachCase{"along a side, just inside", {0.99f, 0, 0}, {0, 0, 1}, 100, 10, 9},
        ReachCase{
            "slanting, near the far box's corner", {0, 0, 15}, {0.2f, 0.2f, 1}, 100, 20, 4.1569f},
        ReachCase{"past everything", {5, 0, 0}, {0, 0, 1}, PhysicsWorld::kInfinity, 0, 0},
        ReachCase{"zero direction", {0, 0, 0}, {0, 0, 0}, 100, 0, 0},
        ReachCase{"zero distance", {0, 0, 0}, {0, 0, 1}, 0, 0, 0}));

// No step runs between a change and the next cast, so enabling, removing and moving a collider
// must show in queries at once.
TEST_F(RayCastTest, DisabledAndRemovedCollidersAreNotHit) {
    world.setColliderEnabled(nearBox, false);
    EXPECT_EQ(world.rayCast({0, 0, 0}, {0, 0, 1})->user, 20u);
    world.setColliderEnabled(nearBox, true);
    EXPECT_EQ(world.rayCast({0, 0, 0}, {0, 0, 1})->user, 10u);
    world.removeCollider(nearBox);
    EXPECT_EQ(world.rayCast({0, 0, 0}, {0, 0, 1})->user, 20u);
    world.setColliderOffset(farBox, {{0, 0, 30}, {}});
    EXPECT_NEAR(world.rayCast({0, 0, 0}, {0, 0, 1})->distance, 29.0f, 1e-3f);
}

TEST(RayCast, MeetsATurnedBoxOnItsFace) {
    // A 2 m cube turned 30 degrees about the vertical, 10 m ahead: a ray along +z through its
    // centre enters the front face 1 / cos 30 short of the centre.
    PhysicsWorld world;
    ColliderDesc box = ColliderDesc::box({1, 1, 1});
    box.offset = {{0, 0, 10}, Quat::euler(0, 30, 0)};
    world.addCollider({}, box);
    const auto hit = world.rayCast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 10 - 1 / std::cos(30 * kDegToRad), 1e-4f);
    EXPECT_NEAR(hit->normal.z, -std::cos(30 * kDegToRad), 1e-4f);
    EXPECT_NEAR(std::abs(hit->normal.x), 0.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 0.0f, 1e-5f);
}

TEST(RayCast, NamesTheColliderOfABodyThatWasHit) {
    // One body made of two boxes side by side, off its origin, and a sphere above a mesh floor.
    PhysicsWorld world;
    world.setGravity({});
    const BodyId body = world.addBody(test::bodyDesc({{0, 0, 10}, Quat::euler(0, 90, 0)}, 2));
    ColliderDesc left = ColliderDesc::box({0.5f, 0.5f, 0.5f});
    left.offset.position = {0, 0, -1};  // turned 90° right: this box lies at world x = -1
    left.user = 1;
    ColliderDesc right = left;
    right.offset.position = {0, 0, 1};
    right.user = 2;
    const ColliderId leftId = world.addCollider(body, left);
    const ColliderId rightId = world.addCollider(body, right);
    ColliderDesc floor =
        ColliderDesc::mesh({{-50, -3, -50}, {50, -3, -50}, {0, -3, 50}}, {0, 2, 1});
    floor.user = 9;
    world.addCollider({}, floor);

    const auto onLeft = world.rayCast({-1, 0, 0}, {0, 0, 1});
    const auto onRight = world.rayCast({1, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(onLeft && onRight);
    EXPECT_EQ(onLeft->collider, leftId);
    EXPECT_EQ(onRight->collider, rightId);
    EXPECT_EQ(onRight->body, body);
    EXPECT_NEAR(onRight->distance, 9.5f, 1e-3f);
    EXPECT_EQ(world.colliderBody(rightId), body);
    EXPECT_NEAR(world.colliderPose(rightId).position.x, 1.0f, 1e-5f);

    // Through the gap between them, down onto the mesh.
    const auto down = world.rayCast({0, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->user, 9u);
    EXPECT_NEAR(down->distance, 8.0f, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-4f);

    // Disabling one box leaves the other hittable (the body's shape is rebuilt).
    world.setColliderEnabled(leftId, false);
    EXPECT_FALSE(world.rayCast({-1, 0, 0}, {0, 0, 1}, 20));
    EXPECT_EQ(world.rayCast({1, 0, 0}, {0, 0, 1})->collider, rightId);

    // A body of a box and a sphere: each part is still named.
    ColliderDesc ball = ColliderDesc::sphere(0.5f);
    ball.offset.position = {0, 0, -1};  // where the left box was
    ball.user = 3;
    const ColliderId ballId = world.addCollider(body, ball);
    const auto onBall = world.rayCast({-1, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(onBall);
    EXPECT_EQ(onBall->collider, ballId);
    EXPECT_NEAR(onBall->distance, 9.5f, 1e-3f);
    EXPECT_EQ(world.rayCast({1, 0, 0}, {0, 0, 1})->collider, rightId);
}

// The slab test on its own, in the box's frame: a box of half size (1, 2, 3).
struct SlabCase {
    const char* what;
    btVector3 from, to;
    bool hits;
    float fraction;  // when it hits
    btVector3 normal;

    friend void PrintTo(const SlabCase& c, std::ostream* os) { *os << c.what; }
};

class RayEntersBoxTest : public ::testing::TestWithParam<SlabCase> {};

TEST_P(RayEntersBoxTest, Case) {
    const SlabCase& c = GetParam();
    btScalar fraction = -1;
    btVector3 normal(0, 0, 0);
    ASSERT_EQ(rayEntersBox(c.from, c.to, btVector3(1, 2, 3), fraction, normal), c.hits);
    if (!c.hits) return;
    EXPECT_NEAR(fraction, c.fraction, 1e-6f);
    EXPECT_EQ(normal, c.normal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayEntersBoxTest,
    ::testing::Values(
        SlabCase{"down onto the top", {0, 10, 0}, {0, 0, 0}, true, 0.8f, {0, 1, 0}},
        SlabCase{"up into the bottom", {0.5f, -4, 1}, {0.5f, 0, 1}, true, 0.5f, {0, -1, 0}},
        SlabCase{"along -x into the +x face", {5, 0, 0}, {-5, 0, 0}, true, 0.4f, {1, 0, 0}},
        SlabCase{"slanting, the last face crossed is the one entered",
                 {-4, 0, -9},
                 {3, 0, 9},
                 true,
                 3.0f / 7.0f,
                 {-1, 0, 0}},
        SlabCase{"ending short of the box", {0, 10, 0}, {0, 3, 0}, false, 0, {}},
        SlabCase{"ending on its face", {0, 10, 0}, {0, 2, 0}, true, 1.0f, {0, 1, 0}},
        SlabCase{"starting inside", {0, 0, 0}, {0, 10, 0}, false, 0, {}},
        SlabCase{"starting on its face", {0, 2, 0}, {0, 10, 0}, false, 0, {}},
        SlabCase{"parallel to a face, outside", {1.5f, 10, 0}, {1.5f, -10, 0}, false, 0, {}},
        SlabCase{"parallel, along the face itself", {1, 10, 0}, {1, -10, 0}, true, 0.4f, {0, 1, 0}},
        SlabCase{"passing a corner", {-3, 0, 4}, {3, 0, 2.9f}, false, 0, {}},
        SlabCase{"zero length", {0, 10, 0}, {0, 10, 0}, false, 0, {}}));

// Sphere casts: what a camera sweeps for between it and the player.
TEST_F(RayCastTest, SphereCastStopsWhereTheSphereFirstTouchesASolid) {
    // A ray half a unit beside both boxes misses them; a sphere of 1 touches the near one.
    EXPECT_FALSE(world.rayCast({1.5f, 0, 0}, {0, 0, 1}));
    const auto hit = world.sphereCast({1.5f, 0, 0}, 1, {0, 0, 1}, 30);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->user, 10u);
    EXPECT_NEAR(hit->point.z, 9, 0.05f);
    EXPECT_NEAR(hit->distance, 9 - std::sqrt(1 - 0.25f), 0.05f);  // touches the edge x = 1
    // From far outside everything, straight down onto the near box.
    const auto fromHigh = world.sphereCast({0, 300, 10}, 0.05f, {0, -1, 0}, 400);
    ASSERT_TRUE(fromHigh);
    EXPECT_EQ(fromHigh->user, 10u);
    EXPECT_NEAR(fromHigh->distance, 300 - 1 - 0.05f, 0.05f);
    // Through the trigger and short of everything: nothing.
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, 1, {0, 0, 1}, 7.5f));
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, 1, {0, 0, 0}, 30));
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0, {0, 0, 1}, 30));
}

TEST_F(RayCastTest, SphereCastPassesThroughTheSkippedBody) {
    BodyDesc desc;
    desc.pose.position = {0, 0, 3};
    desc.kinematic = true;
    const BodyId mover = world.addBody(desc);
    ColliderDesc box = ColliderDesc::box({1, 1, 1});
    box.user = 3;
    world.addCollider(mover, box);
    ColliderDesc second = ColliderDesc::box({0.5f, 0.5f, 0.5f});
    second.offset.position = {0, 2, 0};
    second.user = 4;
    world.addCollider(mover, second);
    EXPECT_EQ(world.sphereCast({0, 0, -5}, 0.5f, {0, 0, 1}, 30)->user, 3u);
    EXPECT_EQ(world.sphereCast({0, 2, -5}, 0.2f, {0, 0, 1}, 30)->user, 4u);
    const auto past = world.sphereCast({0, 0, -5}, 0.5f, {0, 0, 1}, 30, mover);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->user, 10u);
    EXPECT_NEAR(past->distance, 13.5f, 0.05f);
    // A second body riding with it (a sensor) is passed through when named as well.
    desc.pose.position = {0, 0, 6};
    const BodyId rider = world.addBody(desc);
    world.addCollider(rider, box);
    EXPECT_EQ(world.sphereCast({0, 0, -5}, 0.5f, {0, 0, 1}, 30, mover)->body, rider);
    const BodyId both[] = {rider};
    EXPECT_EQ(world.sphereCast({0, 0, -5}, 0.5f, {0, 0, 1}, 30, mover, both)->user, 10u);
}

}  // namespace
}  // namespace triform
