// Trigger volumes: enter, stay and leave from exact shape overlaps, after each step.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>

#include "platform/physics/physics_world.h"
#include "tests/platform/physics/physics_scenes.h"

namespace triform {
namespace {

using Kind = TriggerEventKind;
using test::steps;

// "trigger:other:kind" for each event of the last step, in the order given.
std::string describe(const PhysicsWorld& world) {
    // An empty result means that the last step gave no events. Users stand in for handles here, so
    // the text stays readable and still names a collider that has been removed.
    std::string out;
    // Nothing is sorted here, so comparing the whole string also checks the order in which the
    // world reports its events.
    for (const TriggerEvent& e : world.triggerEvents()) {
        if (!out.empty()) out += ' ';
        out += std::to_string(e.triggerUser) + ':' + std::to_string(e.otherUser) + ':' +
               (e.kind == Kind::Enter  ? "enter"
                : e.kind == Kind::Stay ? "stay"
                                       : "leave");
    }
    return out;
}

// The position is an offset from the body. With the default empty body it is the place in the
// world; on a body at z = -3, an offset of z = 2 puts the trigger at z = -1. The descriptor is
// taken by value, so the caller's copy keeps its own settings.
ColliderId addTrigger(PhysicsWorld& world, ColliderDesc desc, Vec3 at, std::uint64_t user,
                      BodyId body = {}) {
    desc.trigger = true;
    desc.offset.position = at;
    desc.user = user;
    return world.addCollider(body, desc);
}

// Both handles are kept because the tests act on either level: pose, velocity and removal of the
// body, or enabling and removal of the collider alone.
struct Probe {
    BodyId body;
    ColliderId collider;
};

// The shape keeps the offset it came with, which the callers leave at its default, so the pose
// places the shape itself. Probes are kinematic unless asked otherwise, so gravity does not pull
// them out of place in tests that leave it on.
Probe addProbe(PhysicsWorld& world, ColliderDesc shape, Pose pose, std::uint64_t user,
               bool kinematic = true) {
    const BodyId body = world.addBody(test::bodyDesc(pose, 1, kinematic));
    shape.user = user;
    return {body, world.addCollider(body, shape)};
}

TEST(Trigger, BallPassingThroughEntersStaysAndLeavesWhereTheShapesMeet) {
    PhysicsWorld world;
    // With gravity on, the ball would drop away from the z axis and could miss the box.
    world.setGravity({});
    addTrigger(world, ColliderDesc::box({1, 1, 1}), {}, 1);
    const Probe ball = addProbe(world, ColliderDesc::sphere(0.5f), {{0, 0, -3}, {}}, 2, false);
    world.setLinearVelocity(ball.body, {0, 0, 3});

    int enters = 0, leaves = 0;
    bool inside = false;
    // At 0.02 s a step the ball covers 0.06, so 120 steps carry it about 7.2 units, from z = -3 to
    // well past the far side at 1.5, if nothing slows it. The loop has to be long enough for the
    // leave to happen within it.
    for (int i = 0; i < 120; ++i) {
        world.step();
        const float z = world.pose(ball.body).position.z;
        const auto& events = world.triggerEvents();
        // One trigger and one other collider can form only one pair, and a pair gives at most one
        // event a step. That lets the code below look at the first event alone.
        ASSERT_LE(events.size(), 1u);
        if (!events.empty()) {
            EXPECT_EQ(events[0].other, ball.collider);
            if (events[0].kind == Kind::Enter) ++enters;
            if (events[0].kind == Kind::Leave) ++leaves;
        }
        // A leave is reported on the step that finds the overlap ended, so it already counts as
        // outside.
        inside = !events.empty() && events[0].kind != Kind::Leave;
        // The ball overlaps the box while |z| <= 1.5 (at this step's end); allow for the margin.
        if (std::abs(z) < 1.45f) {
            EXPECT_TRUE(inside) << "step " << i << " z " << z;
        } else if (std::abs(z) > 1.55f) {
            EXPECT_FALSE(inside) << "step " << i << " z " << z;
        }
    }
    // Exactly one of each also shows that the pair does not flicker between enter and leave near
    // the boundary.
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

struct ShapeCase {
    const char* what;
    ColliderDesc trigger;
    ColliderDesc probe;
    Pose probePose;
    bool overlaps;

    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }
};

class TriggerShapeTest : public ::testing::TestWithParam<ShapeCase> {};

// Each probe's bounding box meets the trigger's in every case; only true overlaps count.
TEST_P(TriggerShapeTest, EntersOnlyOnTrueOverlap) {
    // The trigger sits at the origin, so the probe's pose alone decides the case. The second step
    // matters for both outcomes: a lasting overlap must turn from enter to stay, and a near miss
    // must remain silent.
    const ShapeCase& c = GetParam();
    PhysicsWorld world;
    addTrigger(world, c.trigger, {}, 1);
    addProbe(world, c.probe, c.probePose, 2);
    world.step();
    EXPECT_EQ(describe(world), c.overlaps ? "1:2:enter" : "") << c.what;
    world.step();
    EXPECT_EQ(describe(world), c.overlaps ? "1:2:stay" : "") << c.what;
}

// Turned like this, the small box shows a flat face to the big box's corner, which lies 1.414 from
// the centre along the diagonal. At 1.6 the face is at 1.6 * 1.414 - 0.5 = 1.76, clear of the
// corner; at 1.3 it is at 1.34 and cuts in.
const Quat kTurned45 = Quat::euler(0, 45, 0);

// Cases come mostly in pairs just either side of contact. Beyond the box corner the sphere's
// centre is 0.3 * √3 = 0.52 away, more than its radius 0.5; over the edge it is 0.2 * √2 = 0.28.
// For two spheres the limit is 1.5, against 1.56 and 1.41. The capsule's 3 is its full height, so
// its cap centre is at y = 1 and the sphere is 1.13 away, over the limit of 1. The capsules of
// radius 0.3 lie along x, 0.35 and 0.21 from the edge. The sphere deep inside touches no face, yet
// must count.
INSTANTIATE_TEST_SUITE_P(Shapes, TriggerShapeTest,
                         ::testing::Values(ShapeCase{"sphere beyond a box corner",
                                                     ColliderDesc::box({1, 1, 1}),
                                                     ColliderDesc::sphere(0.5f),
                                                     {{1.3f, 1.3f, 1.3f}, {}},
                                                     false},
                                           ShapeCase{"sphere over a box edge",
                                                     ColliderDesc::box({1, 1, 1}),
                                                     ColliderDesc::sphere(0.5f),
                                                     {{1.2f, 1.2f, 0}, {}},
                                                     true},
                                           ShapeCase{"sphere deep inside a box",
                                                     ColliderDesc::box({3, 3, 3}),
                                                     ColliderDesc::sphere(0.5f),
                                                     {{0.5f, 0, 0}, {}},
                                                     true},
                                           ShapeCase{"sphere beside a sphere",
                                                     ColliderDesc::sphere(1),
                                                     ColliderDesc::sphere(0.5f),
                                                     {{1.1f, 1.1f, 0}, {}},
                                                     false},
                                           ShapeCase{"sphere reaching into a sphere",
                                                     ColliderDesc::sphere(1),
                                                     ColliderDesc::sphere(0.5f),
                                                     {{1.0f, 1.0f, 0}, {}},
                                                     true},
                                           ShapeCase{"sphere beyond a capsule's cap",
                                                     ColliderDesc::capsule(0.5f, 3),
                                                     ColliderDesc::sphere(0.5f),
                                                     {{0.8f, 1.8f, 0}, {}},
                                                     false},
                                           ShapeCase{"sphere at a capsule's side",
                                                     ColliderDesc::capsule(0.5f, 3),
                                                     ColliderDesc::sphere(0.5f),
                                                     {{0.8f, 0, 0}, {}},
                                                     true},
                                           ShapeCase{"turned box off a box corner",
                                                     ColliderDesc::box({1, 1, 1}),
                                                     ColliderDesc::box({0.5f, 0.5f, 0.5f}),
                                                     {{1.6f, 0, 1.6f}, kTurned45},
                                                     false},
                                           ShapeCase{"turned box cutting a box corner",
                                                     ColliderDesc::box({1, 1, 1}),
                                                     ColliderDesc::box({0.5f, 0.5f, 0.5f}),
                                                     {{1.3f, 0, 1.3f}, kTurned45},
                                                     true},
                                           ShapeCase{"capsule along a box edge",
                                                     ColliderDesc::box({1, 1, 1}),
                                                     ColliderDesc::capsule(0.3f, 2),
                                                     {{0, 1.25f, 1.25f}, Quat::euler(0, 0, 90)},
                                                     false},
                                           ShapeCase{"capsule over a box edge",
                                                     ColliderDesc::box({1, 1, 1}),
                                                     ColliderDesc::capsule(0.3f, 2),
                                                     {{0, 1.15f, 1.15f}, Quat::euler(0, 0, 90)},
                                                     true}));

class TriggerLifecycleTest : public ::testing::Test {
protected:
    // The enter event is used up here, so each test starts with the pair already overlapping, and
    // an untouched pair would next report stay.
    TriggerLifecycleTest() {
        trigger = addTrigger(world, ColliderDesc::box({2, 2, 2}), {}, 1);
        probe = addProbe(world, ColliderDesc::sphere(0.5f), {}, 2);
        world.step();
        EXPECT_EQ(describe(world), "1:2:enter");
    }

    PhysicsWorld world;
    ColliderId trigger;
    Probe probe;
};

TEST_F(TriggerLifecycleTest, DisabledColliderLeavesAndEntersAgain) {
    world.setColliderEnabled(probe.collider, false);
    world.step();
    EXPECT_EQ(describe(world), "1:2:leave");
    world.step();
    // The leave is reported once; after that a separated pair gives nothing.
    EXPECT_EQ(describe(world), "");
    world.setColliderEnabled(probe.collider, true);
    world.step();
    // Coming back counts as a new overlap, so it is an enter and not a stay.
    EXPECT_EQ(describe(world), "1:2:enter");
}

TEST_F(TriggerLifecycleTest, DisabledBodyLeaves) {
    // Only the body is switched off here, and its collider must drop out of the overlap with it.
    world.setBodyEnabled(probe.body, false);
    world.step();
    EXPECT_EQ(describe(world), "1:2:leave");
    world.setBodyEnabled(probe.body, true);
    world.step();
    EXPECT_EQ(describe(world), "1:2:enter");
}

TEST_F(TriggerLifecycleTest, RemovedColliderLeavesUnderItsOldHandle) {
    world.removeCollider(probe.collider);
    world.step();
    // This has to be an ASSERT, because the next lines index the first event.
    ASSERT_EQ(describe(world), "1:2:leave");
    EXPECT_EQ(world.triggerEvents()[0].other, probe.collider);
    // The handle in the event serves to identify the collider that left, but the world no longer
    // holds it.
    EXPECT_FALSE(world.contains(world.triggerEvents()[0].other));
}

TEST_F(TriggerLifecycleTest, RemovedBodyAndDisabledTriggerLeave) {
    // The second probe shares the first one's place. They overlap each other too, but neither is a
    // trigger, so no event comes from that pair.
    const Probe second = addProbe(world, ColliderDesc::box({0.2f, 0.2f, 0.2f}), {}, 3);
    world.step();
    EXPECT_EQ(describe(world), "1:2:stay 1:3:enter");
    world.removeBody(second.body);
    world.step();
    // Removing one body ends only its own pair; the other goes on with stay.
    EXPECT_EQ(describe(world), "1:2:stay 1:3:leave");
    world.setColliderEnabled(trigger, false);
    world.step();
    // User 3 is absent because its leave was already given on the step before.
    EXPECT_EQ(describe(world), "1:2:leave");
}

TEST_F(TriggerLifecycleTest, TeleportedOutLeavesAtTheNextStep) {
    // The trigger ends at x = 2, so at x = 10 the sphere is far outside. The jump itself raises
    // nothing until a step compares the overlaps.
    world.setPose(probe.body, {{10, 0, 0}, {}});
    world.step();
    EXPECT_EQ(describe(world), "1:2:leave");
    world.setPose(probe.body, {{2.4f, 0, 0}, {}});  // sphere reaches x = 1.9
    world.step();
    EXPECT_EQ(describe(world), "1:2:enter");
}

TEST(Trigger, IgnoresStaticGeometryOtherTriggersAndItsOwnBody) {
    PhysicsWorld world;
    world.setGravity({});
    addTrigger(world, ColliderDesc::box({2, 2, 2}), {}, 1);
    // If static colliders counted, this would show up as "1:0:enter".
    world.addCollider({}, ColliderDesc::box({1, 1, 1}));  // static, user 0
    addTrigger(world, ColliderDesc::sphere(1), {}, 3);
    // At z = 20 the body is clear of the triggers around the origin, so its box can only meet the
    // trigger on the same body.
    const BodyId body = world.addBody(test::bodyDesc({{0, 0, 20}, {}}, 1));
    ColliderDesc own = ColliderDesc::box({0.5f, 0.5f, 0.5f});
    own.user = 4;
    world.addCollider(body, own);
    addTrigger(world, ColliderDesc::sphere(3), {}, 5, body);
    // Several steps are run so that a late enter or a stay would be caught as well.
    steps(world, 3);
    EXPECT_EQ(describe(world), "");
}

TEST(Trigger, TriggerOnAMovingBodyFollowsIt) {
    PhysicsWorld world;
    world.setGravity({});
    // The trigger rides 2 ahead of the carrier, so it starts around z = -8 and spans -9 to -7,
    // well short of the box, which begins at z = -0.5.
    const Probe carrier = addProbe(world, ColliderDesc::sphere(0.1f), {{0, 0, -10}, {}}, 9);
    addTrigger(world, ColliderDesc::sphere(1), {0, 0, 2}, 1, carrier.body);
    addProbe(world, ColliderDesc::box({0.5f, 0.5f, 0.5f}), {{0, 0, 0}, {}}, 2);
    world.step();
    EXPECT_EQ(describe(world), "");
    // Both bodies are kinematic, so the event must not depend on a dynamic body taking part.
    world.setPose(carrier.body, {{0, 0, -3}, {}});  // trigger now spans z -2 .. 0
    world.step();
    EXPECT_EQ(describe(world), "1:2:enter");
}

TEST(Trigger, NamesTheTouchingColliderOfABodyAndOrdersEvents) {
    PhysicsWorld world;
    world.setGravity({});
    addTrigger(world, ColliderDesc::sphere(1), {-5, 0, 0}, 1);
    addTrigger(world, ColliderDesc::sphere(1), {5, 0, 0}, 2);
    // One body whose two boxes reach into one trigger each; a third box touches neither.
    const BodyId bar = world.addBody(test::bodyDesc({}, 1, true));
    // Each pair is an x offset and a user. The boxes span x -5 to -4, 4 to 5 and -0.5 to 0.5,
    // while the triggers cover -6 to -4 and 4 to 6, so user 12 must not appear in any event.
    const std::pair<float, std::uint64_t> boxes[] = {{-4.5f, 10}, {4.5f, 11}, {0.0f, 12}};
    for (auto [x, user] : boxes) {
        ColliderDesc box = ColliderDesc::box({0.5f, 0.5f, 0.5f});
        box.offset.position = {x, 0, 0};
        box.user = user;
        world.addCollider(bar, box);
    }
    // The ball's centre is 0.8 from the second trigger's, within the combined radius of 1.5. It
    // also cuts into box 11, but both bodies are kinematic and do not push each other away.
    const Probe ball = addProbe(world, ColliderDesc::sphere(0.5f), {{5, 0.8f, 0}, {}}, 20);
    world.step();
    // Events are grouped by trigger, and within trigger 2 the box comes before the ball, matching
    // the order in which they were added.
    EXPECT_EQ(describe(world), "1:10:enter 2:11:enter 2:20:enter");
    world.removeBody(ball.body);
    world.step();
    // The leave keeps the place its pair had before and is not moved ahead of the stays or split
    // off from them.
    EXPECT_EQ(describe(world), "1:10:stay 2:11:stay 2:20:leave");
}

}  // namespace
}  // namespace triform
