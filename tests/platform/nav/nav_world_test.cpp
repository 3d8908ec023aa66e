#include "platform/nav/nav_world.h"

#include <gtest/gtest.h>

#include "platform/base/programmer_error.h"

#include <cmath>
#include <functional>

#include "tests/platform/nav/nav_test_levels.h"

namespace triform {
namespace {

constexpr float kStep = 0.02f;  // one physics step

float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Runs `seconds` of physics steps; `eachStep` (if given) runs before each update.
void run(NavWorld& world, float seconds, const std::function<void()>& eachStep = {}) {
    const int steps = static_cast<int>(std::lround(seconds / kStep));
    for (int i = 0; i < steps; ++i) {
        if (eachStep) eachStep();
        world.update(kStep);
    }
}

class NavWorldTest : public ::testing::Test {
protected:
    NavWorld world{navtest::build(navtest::openFloor())};
};

TEST_F(NavWorldTest, AgentWalksToItsDestinationAtItsSpeed) {
    const NavAgentId a = world.addAgent({5, 0.3f, 5});
    ASSERT_TRUE(world.isOnMesh(a));
    EXPECT_NEAR(world.position(a).y, 0, 0.01f);  // snapped down onto the floor
    ASSERT_TRUE(world.setDestination(a, {30, 0, 30}));
    const float start = world.remainingDistance(a);
    EXPECT_NEAR(start, distance({5, 0, 5}, {30, 0, 30}), 0.3f);
    float fastest = 0;
    run(world, 3, [&] { fastest = std::max(fastest, world.velocity(a).length()); });
    EXPECT_NEAR(fastest, 3.5f, 0.05f);  // the default speed, reached and kept
    EXPECT_NEAR(world.remainingDistance(a), start - 3.5f * 3 + 0.77f, 0.3f);  // 0.44 s speeding up
    run(world, 10);
    EXPECT_LT(flatDistance(world.position(a), {30, 0, 30}), 0.2f);
    EXPECT_LT(world.remainingDistance(a), 0.2f);
    EXPECT_LT(world.velocity(a).length(), 0.1f);
}

TEST_F(NavWorldTest, StoppedAgentHoldsStillAndResumesToTheSameDestination) {
    const NavAgentId a = world.addAgent({5, 0, 20});
    world.setDestination(a, {35, 0, 20});
    run(world, 1);
    world.setStopped(a, true);
    EXPECT_TRUE(world.isStopped(a));
    EXPECT_EQ(world.velocity(a), Vec3{});  // halts at once
    const Vec3 held = world.position(a);
    run(world, 2, [&] { world.setStopped(a, true); });  // as enemies do, every step
    EXPECT_EQ(world.position(a), held);
    EXPECT_EQ(world.velocity(a), Vec3{});
    ASSERT_TRUE(world.destination(a));
    EXPECT_NEAR(world.destination(a)->x, 35, 1e-3f);

    world.setStopped(a, false);
    run(world, 12);
    EXPECT_LT(flatDistance(world.position(a), {35, 0, 20}), 0.2f);
}

TEST_F(NavWorldTest, SpeedZeroHoldsTheAgentAndCapsAMovingOneAtOnce) {
    const NavAgentId still = world.addAgent({5, 0, 10}, {.speed = 0});
    const NavAgentId moving = world.addAgent({5, 0, 30});
    world.setDestination(still, {35, 0, 10});
    world.setDestination(moving, {35, 0, 30});
    run(world, 1);
    EXPECT_EQ(flatDistance(world.position(still), {5, 0, 10}), 0);
    world.setSpeed(moving, 1);
    EXPECT_LE(world.velocity(moving).length(), 1.0f + 1e-5f);
    world.setSpeed(moving, 0);
    EXPECT_EQ(world.velocity(moving), Vec3{});
    const Vec3 held = world.position(moving);
    run(world, 1);
    EXPECT_EQ(world.position(moving), held);
    EXPECT_EQ(world.speed(moving), 0);

    world.setSpeed(still, 5);
    run(world, 1);
    EXPECT_GT(world.position(still).x, 7.5f);
}

// A disabled agent neither moves nor is avoided: an agent walking straight through its spot
// keeps to its line, while an enabled one in the same spot pushes it aside.
TEST_F(NavWorldTest, DisabledAgentsNeitherMoveNorTakePart) {
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "in the way, enabled" : "in the way, disabled");
        NavWorld w{navtest::build(navtest::openFloor())};
        const NavAgentId blocker = w.addAgent({20, 0, 20}, {.speed = 0});
        w.setEnabled(blocker, enabled);
        const NavAgentId walker = w.addAgent({5, 0, 20});
        w.setDestination(walker, {35, 0, 20});
        float swerve = 0;
        run(w, 12, [&] { swerve = std::max(swerve, std::fabs(w.position(walker).z - 20)); });
        EXPECT_LT(flatDistance(w.position(walker), {35, 0, 20}), 0.2f);
        if (enabled) {
            EXPECT_GT(swerve, 0.5f);
        } else {
            EXPECT_LT(swerve, 0.05f);
        }
    }

    const NavAgentId a = world.addAgent({5, 0, 20});
    world.setDestination(a, {35, 0, 20});
    run(world, 1);
    const Vec3 left = world.position(a);
    world.setEnabled(a, false);
    EXPECT_FALSE(world.isEnabled(a));
    EXPECT_FALSE(world.isOnMesh(a));
    EXPECT_EQ(world.velocity(a), Vec3{});
    run(world, 1, [&] { world.setDestination(a, {35, 0, 25}); });
    EXPECT_EQ(world.position(a), left);
    EXPECT_EQ(world.velocity(a), Vec3{});

    world.setEnabled(a, true);
    EXPECT_TRUE(world.isOnMesh(a));
    EXPECT_EQ(world.velocity(a), Vec3{});  // starts again from rest
    run(world, 12);
    EXPECT_LT(flatDistance(world.position(a), {35, 0, 25}), 0.2f);
}

TEST_F(NavWorldTest, WarpMovesAtOnceAndWalksOnFromThere) {
    const NavAgentId a = world.addAgent({5, 0, 5});
    world.setDestination(a, {35, 0, 5});
    run(world, 1);
    ASSERT_TRUE(world.warp(a, {30, 1, 35}));
    EXPECT_LT(flatDistance(world.position(a), {30, 0, 35}), 1e-3f);
    EXPECT_NEAR(world.position(a).y, 0, 0.01f);
    EXPECT_EQ(world.velocity(a), Vec3{});
    EXPECT_NEAR(world.remainingDistance(a), 30.4f, 0.3f);  // from (30, 35) to (35, 5)
    run(world, 12);
    EXPECT_LT(flatDistance(world.position(a), {35, 0, 5}), 0.2f);

    // Off the mesh: the agent waits where it was put, and a warp back onto it brings it back.
    EXPECT_FALSE(world.warp(a, {100, 0, 100}));
    EXPECT_FALSE(world.isOnMesh(a));
    EXPECT_EQ(world.position(a), (Vec3{100, 0, 100}));
    run(world, 1);
    EXPECT_EQ(world.position(a), (Vec3{100, 0, 100}));
    EXPECT_TRUE(world.warp(a, {10, 0, 10}));
    EXPECT_TRUE(world.isOnMesh(a));
    run(world, 12);
    EXPECT_LT(flatDistance(world.position(a), {35, 0, 5}), 0.2f);
}

// The floor's walkable edge lies 0.5 inside its rim at x = 40.
TEST_F(NavWorldTest, DestinationOffTheMeshSnapsToTheNearestPoint) {
    const NavAgentId a = world.addAgent({5, 0, 20});
    ASSERT_TRUE(world.setDestination(a, {60, 5, 20}));
    ASSERT_TRUE(world.destination(a));
    EXPECT_NEAR(world.destination(a)->x, 39.5f, 0.35f);
    EXPECT_NEAR(world.destination(a)->z, 20, 1e-3f);
    run(world, 12);
    EXPECT_LT(flatDistance(world.position(a), *world.destination(a)), 0.2f);

    const Vec3 kept = *world.destination(a);
    EXPECT_FALSE(world.setDestination(a, {200, 0, 20}));  // beyond the snap distance
    EXPECT_EQ(world.destination(a), kept);
}

// What the enemies do: the destination is re-set every physics step to a target that may move.
// In the U (open towards -x) the way to a target behind its back leads away from it first; by
// the wall, a target that walks through to the far side must be followed round the wall's end.
TEST(NavWorldChase, DestinationResetEveryStepStillFindsTheWayRound) {
    struct Case {
        const char* what;
        NavGeometry geometry;
        Vec3 start;
        std::function<Vec3(float)> target;  // at time t in seconds
    };
    const Case cases[] = {
        {"U, target still",
         navtest::cupFloor(),
         {22, 0, 20},
         [](float) {
             return Vec3{35, 0, 20};
         }},
        {"U, target moving",
         navtest::cupFloor(),
         {22, 0, 20},
         [](float t) {
             return Vec3{35, 0, 20 + 8 * std::sin(0.2f * t)};
         }},
        {"wall, target walking through it",
         navtest::wallFloor(),
         {10, 0, 10},
         [](float t) {
             return Vec3{std::min(17 + t, 30.0f), 0, 10};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavWorld world{navtest::build(c.geometry)};
        const NavAgentId a = world.addAgent(c.start);
        float t = 0;
        run(world, 30, [&] {
            world.setStopped(a, false);
            world.setDestination(a, c.target(t));
            t += kStep;
        });
        EXPECT_LT(flatDistance(world.position(a), c.target(t)), 1.0f);
    }
}

TEST(NavWorldChase, DestinationOutOfReachLeadsToTheNearestPointUntilItCanBeReached) {
    // A floor up to x = 20 and, past a gap of one unit, an island from x = 21.
    NavGeometry g;
    g.addFloor(0, 0, 20, 40);
    g.addFloor(21, 0, 40, 40);
    NavWorld world{navtest::build(g)};
    const NavAgentId a = world.addAgent({5, 0, 20});
    float t = 0;
    // The target drifts about on the island (10.1 s: the last plan is young when it steps off).
    run(world, 10.1f, [&] {
        world.setDestination(a, {22, 0, 20 + 0.5f * std::sin(t)});
        t += kStep;
    });
    const Vec3 edge = world.position(a);
    EXPECT_GT(edge.x, 18.5f);  // at the floor's edge nearest the target
    EXPECT_LT(std::fabs(edge.z - 20), 1.5f);
    // It steps off the island a little way (less than a new plan's distance) and stays.
    const Vec3 reachable{19, 0, 22};
    run(world, 3, [&] { world.setDestination(a, reachable); });
    EXPECT_LT(flatDistance(world.position(a), reachable), 0.3f);
}

TEST(NavWorldChase, AgentsGoRoundTheWallAndTheHole) {
    for (const navtest::BlockedLevel& c : navtest::blockedLevels()) {
        SCOPED_TRACE(c.what);
        NavWorld world{navtest::build(c.geometry)};
        const NavAgentId a = world.addAgent({5, 0, 5});
        world.setDestination(a, {35, 0, 5});
        bool crossed = false;
        run(world, 30, [&] { crossed = crossed || navtest::inside(world.position(a), c.blocked); });
        EXPECT_FALSE(crossed);
        EXPECT_LT(flatDistance(world.position(a), {35, 0, 5}), 0.2f);
    }
}

// Agents meeting head on, or walking into one that stands, go round each other and arrive; they
// never come much nearer than their radii.
TEST(NavWorldAgents, AgentsMeetingHeadOnGoRoundEachOther) {
    struct Case {
        const char* what;
        std::vector<std::pair<Vec3, Vec3>> walks;  // start, destination
    };
    const Case cases[] = {
        {"two, head on", {{{5, 0, 20}, {35, 0, 20}}, {{35, 0, 20}, {5, 0, 20}}}},
        {"four, crossing",
         {{{5, 0, 20}, {35, 0, 20}},
          {{35, 0, 20}, {5, 0, 20}},
          {{20, 0, 5}, {20, 0, 35}},
          {{20, 0, 35}, {20, 0, 5}}}},
        {"one past a row of three standing",
         {{{5, 0, 20}, {35, 0, 20}},
          {{19, 0, 20}, {19, 0, 20}},
          {{20, 0, 20}, {20, 0, 20}},
          {{21, 0, 20}, {21, 0, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavWorld world{navtest::build(navtest::openFloor())};
        std::vector<NavAgentId> agents;
        for (const auto& [start, to] : c.walks) {
            agents.push_back(world.addAgent(start));
            world.setDestination(agents.back(), to);
        }
        float nearest = 1e9f;
        run(world, 20, [&] {
            for (std::size_t i = 0; i < agents.size(); ++i)
                for (std::size_t j = i + 1; j < agents.size(); ++j)
                    nearest = std::min(nearest, flatDistance(world.position(agents[i]),
                                                             world.position(agents[j])));
        });
        EXPECT_GT(nearest, 0.7f);  // two radii are 1
        // The walkers arrive (those standing may have been pushed aside a little).
        for (std::size_t i = 0; i < agents.size(); ++i) {
            if (c.walks[i].first == c.walks[i].second) continue;
            EXPECT_LT(flatDistance(world.position(agents[i]), c.walks[i].second), 0.3f) << i;
        }
    }
}

// A crowd chasing a moving target round the wall: no agent ever crosses it or leaves the mesh,
// they keep apart, and they all end near the target once it stops.
TEST(NavWorldAgents, ACrowdChasingRoundTheWallKeepsApartAndArrives) {
    for (const int crowd : {16, 48}) {
        SCOPED_TRACE(crowd);
        NavWorld world{navtest::build(navtest::wallFloor())};
        std::vector<NavAgentId> agents;
        for (int i = 0; i < crowd; ++i)
            agents.push_back(world.addAgent({2.0f + 2.0f * static_cast<float>(i % 8), 0,
                                             2.0f + 2.5f * static_cast<float>(i / 8)}));
        float t = 0;
        bool crossed = false, off = false;
        // The target walks down the far side of the wall, then stands.
        run(world, 40, [&] {
            const Vec3 target{30, 0, std::max(30 - t, 8.0f)};
            for (const NavAgentId a : agents) {
                world.setStopped(a, false);
                world.setDestination(a, target);
                crossed = crossed || navtest::inside(world.position(a), navtest::kWall);
                off = off || !world.isOnMesh(a);
            }
            t += kStep;
        });
        EXPECT_FALSE(crossed);
        EXPECT_FALSE(off);
        float nearest = 1e9f, farthest = 0;
        for (std::size_t i = 0; i < agents.size(); ++i) {
            farthest = std::max(farthest, flatDistance(world.position(agents[i]), {30, 0, 8}));
            for (std::size_t j = i + 1; j < agents.size(); ++j)
                nearest = std::min(
                    nearest, flatDistance(world.position(agents[i]), world.position(agents[j])));
        }
        EXPECT_GT(nearest, 0.8f);
        // Packed round the target: 48 discs of radius 0.5 with room between them.
        EXPECT_LT(farthest, crowd == 16 ? 4.0f : 7.0f);
        EXPECT_GT(world.plans(), static_cast<std::uint64_t>(crowd));
    }
}

TEST(NavWorldAgents, HandlesOfRemovedAgentsReadAsGoneAndAreProgrammerErrors) {
    NavWorld world{navtest::build(navtest::openFloor())};
    const NavAgentId first = world.addAgent({5, 0, 5});
    ProgrammerErrors::Catch caught;
    world.removeAgent(first);
    EXPECT_FALSE(world.contains(first));
    const NavAgentId second = world.addAgent({10, 0, 10});  // reuses the slot
    EXPECT_EQ(second.index, first.index);
    EXPECT_NE(second, first);
    EXPECT_FALSE(world.setDestination(first, {30, 0, 30}));
    world.setStopped(first, true);
    world.removeAgent(first);
    EXPECT_TRUE(world.contains(second));
    EXPECT_FALSE(world.isStopped(second));
    EXPECT_EQ(world.position(first), Vec3{});
    EXPECT_EQ(world.agentCount(), 1u);
    EXPECT_FALSE(NavAgentId{});
    // setDestination, setStopped and position; contains and the second removal are quiet.
    ASSERT_EQ(caught.messages().size(), 3U);
    EXPECT_EQ(caught.messages()[0], "navigation: a stale NavAgentId (slot " +
                                        std::to_string(first.index) + ", generation " +
                                        std::to_string(first.generation) +
                                        ") was used; its agent was removed");
}

// More agents than the crowd was first made for, some added before there is a mesh at all: all
// are placed and all arrive.
TEST(NavWorldAgents, ManyAgentsAndALateMeshAllArrive) {
    NavWorld world;
    std::vector<NavAgentId> agents;
    for (int i = 0; i < 3; ++i) agents.push_back(world.addAgent({2, 0, 2.0f + 4.0f * float(i)}));
    EXPECT_FALSE(world.isOnMesh(agents[0]));
    EXPECT_FALSE(world.setDestination(agents[0], {30, 0, 2}));
    world.setMesh(navtest::build(navtest::openFloor()));
    for (int i = 3; i < 70; ++i) {
        agents.push_back(
            world.addAgent({2.0f + 3.0f * float(i % 10), 0, 2.0f + 3.0f * float(i / 10)}));
    }
    for (std::size_t i = 0; i < agents.size(); ++i) {
        ASSERT_TRUE(world.isOnMesh(agents[i])) << i;
        world.setDestination(agents[i], world.position(agents[i]) + Vec3{8, 0, 0});
    }
    run(world, 15);
    for (std::size_t i = 0; i < agents.size(); ++i) {
        EXPECT_LT(flatDistance(world.position(agents[i]), *world.destination(agents[i])), 0.5f)
            << i;
    }
}

// Two worlds fed the same calls end in the same state, bit for bit.
TEST(NavWorldAgents, SameCallsGiveTheSamePositions) {
    auto play = [] {
        NavWorld world{navtest::build(navtest::cupFloor())};
        std::vector<NavAgentId> agents;
        for (int i = 0; i < 8; ++i)
            agents.push_back(world.addAgent({3.0f + 1.2f * float(i), 0, 5.0f + float(i % 3)}));
        Vec3 target{20, 0, 20};
        for (int step = 0; step < 400; ++step) {
            target.x = 20 + 12 * std::cos(0.01f * float(step));
            target.z = 20 + 12 * std::sin(0.01f * float(step));
            for (const NavAgentId a : agents) world.setDestination(a, target);
            world.update(kStep);
        }
        std::vector<Vec3> out;
        for (const NavAgentId a : agents) out.push_back(world.position(a));
        return out;
    };
    EXPECT_EQ(play(), play());
}

// Agents at rest sit out of the crowd's step; a world that steps every agent must walk the same
// tracks, bit for bit, step by step. Each case brings agents to rest and then disturbs them the
// ways a game does: a target out of reach that keeps moving (the enemies on their lookouts), an
// agent walking past a resting one, stops, speed changes, warps, disabling, new destinations
// after a long rest (when the crowd's own timers have run long).
TEST(NavWorldResting, RestingAgentsSittingOutWalkTheSameTracks) {
    using Step = std::function<void(NavWorld&, const std::vector<NavAgentId>&, int)>;
    struct Case {
        const char* what;
        std::function<NavGeometry()> geometry;
        std::vector<Vec3> starts;
        int steps;
        Step eachStep;  // before each update; the last argument counts the steps from 0
    };
    const auto island = [] {
        NavGeometry g;  // a floor up to x = 20 and, past a gap, an island from x = 21
        g.addFloor(0, 0, 20, 40);
        g.addFloor(21, 0, 40, 40);
        return g;
    };
    const Case cases[] = {
        {"targets out of reach on the island, moving and holding by turns",
         island,
         {{5, 0, 5}, {5, 0, 20}, {5, 0, 35}, {12, 0, 28}},
         1500,
         [](NavWorld& w, const std::vector<NavAgentId>& a, int step) {
             const float t = kStep * static_cast<float>(std::min(step % 400, 50) + step / 400 * 50);
             for (std::size_t i = 0; i < a.size(); ++i) {
                 const float z = 5 + 10 * static_cast<float>(i) + 3 * std::sin(0.5f * t);
                 w.setDestination(a[i], {22 + 0.5f * std::sin(0.3f * t), 0, z});
             }
         }},
        {"an agent walking past resting ones, there and back",
         navtest::openFloor,
         {{20, 0, 20}, {23, 0, 14}, {2, 0, 17}},
         1200,
         [](NavWorld& w, const std::vector<NavAgentId>& a, int step) {
             if (step == 0) {
                 w.setDestination(a[0], {20, 0, 20});
                 w.setDestination(a[1], {23, 0, 14});
             }
             if (step % 400 == 0) w.setDestination(a[2], {step % 800 == 0 ? 38.0f : 2.0f, 0, 17});
         }},
        {"stopped, slowed, warped, disabled and sent off again after a long rest",
         navtest::cupFloor,
         {{5, 0, 5}, {35, 0, 35}, {20, 0, 20}},
         2000,
         [](NavWorld& w, const std::vector<NavAgentId>& a, int step) {
             switch (step) {
                 case 0:
                     w.setDestination(a[0], {8, 0, 5});
                     w.setDestination(a[1], {35, 0, 5});
                     w.setDestination(a[2], {35, 0, 20});  // round the back of the U
                     break;
                 case 400:
                     w.setStopped(a[0], true);
                     break;
                 case 650:
                     w.setStopped(a[0], false);
                     break;
                 case 500:
                     w.setSpeed(a[1], 0);
                     break;
                 case 550:
                     w.setSpeed(a[1], 2);
                     w.setDestination(a[1], {30, 0, 5});
                     break;
                 case 700:
                     w.warp(a[0], {10, 0, 30});
                     break;
                 case 900:
                     w.setEnabled(a[2], false);
                     break;
                 case 950:
                     w.setEnabled(a[2], true);
                     break;
                 case 1600:
                     for (const NavAgentId id : a) w.setDestination(id, {5, 0, 35});
                     break;
                 default:
                     break;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavWorld sitting{navtest::build(c.geometry())};
        NavWorld stepping{navtest::build(c.geometry())};
        stepping.setSitOutResting(false);
        std::vector<NavAgentId> a, b;
        for (const Vec3 p : c.starts) {
            a.push_back(sitting.addAgent(p));
            b.push_back(stepping.addAgent(p));
        }
        for (int step = 0; step < c.steps; ++step) {
            c.eachStep(sitting, a, step);
            c.eachStep(stepping, b, step);
            sitting.update(kStep);
            stepping.update(kStep);
            for (std::size_t i = 0; i < a.size(); ++i) {
                ASSERT_EQ(sitting.position(a[i]), stepping.position(b[i])) << "step " << step;
                ASSERT_EQ(sitting.velocity(a[i]), stepping.velocity(b[i])) << "step " << step;
                ASSERT_EQ(sitting.remainingDistance(a[i]), stepping.remainingDistance(b[i]))
                    << "step " << step;
            }
        }
        // The agents did rest, and sat out while they did.
        EXPECT_GT(sitting.sittingOutSteps(), a.size() * static_cast<std::size_t>(c.steps) / 4);
        EXPECT_EQ(stepping.sittingOutSteps(), 0u);
    }
}

}  // namespace
}  // namespace triform
