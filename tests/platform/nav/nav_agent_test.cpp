#include "platform/nav/nav_agent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/nav/nav_surface.h"
#include "platform/nav/navigation_system.h"
#include "tests/platform/nav/nav_scene.h"

namespace triform::navtest {
namespace {

// --- The mesh from the scene's walkable geometry -----------------------------------------------

TEST_F(NavScene, AgentWalksOnAMeshBuiltFromStaticBoxColliders) {
    floor(0, 0, 40, 40);
    NavAgent& a = agent({5, 0, 5});
    a.setDestination({35, 0, 35});
    // A single short run has to be enough to build the mesh and put the agent on it.
    run(0.02);
    ASSERT_TRUE(nav.mesh().valid());
    EXPECT_TRUE(a.isOnMesh());
    // The way is 30 units along each axis, about 42.4 in a straight line. At 3.5 a second that
    // takes some 12 seconds, so 15 leaves room to speed up and slow down.
    run(15);
    EXPECT_LT(flatDistance(at(a), {35, 0, 35}), 0.2f);
    EXPECT_NEAR(at(a).y, 0, 0.05f);               // on the floor's top
    EXPECT_EQ(a.destination, (Vec3{35, 0, 35}));  // as asked, not snapped
    EXPECT_EQ(nav.buildCount(), 1);               // nothing changed after the first step
}

TEST_F(NavScene, StaticBoxesBlockInWorldSpace) {
    floor(0, 0, 40, 40);
    // A wall from z = 0 to 32 across x = 19..21: its collider is 1 wide on a parent scaled 2x,
    // and the parent is turned a quarter round, so only the world-space box stands there.
    SceneObject& holder = world.createObject("Holder");
    // The wall is 3 high, so a centre at 1.5 stands it on the floor's top at y = 0. With its 32
    // units along z centred on 16, it leaves a gap from z = 32 to 40 as the way round.
    holder.transform().setPosition({20, 1.5f, 16});
    holder.transform().setEulerAngles({0, 90, 0});
    holder.transform().setLocalScale({1, 1, 2});
    SceneObject& wall = world.createObject("Wall", &holder);
    wall.addComponent<StandInBoxCollider>().size = {32, 3, 1};
    NavAgent& a = agent({10, 0, 5});
    a.setDestination({30, 0, 5});
    bool crossed = false;
    // At most 1500 steps of 0.02, or 30 seconds, ending early on arrival. The agent moves about
    // 0.07 a step, so sampling after each step cannot miss a crossing of a wall 2 units wide.
    for (int i = 0; i < 1500 && flatDistance(at(a), {30, 0, 5}) > 0.3f; ++i) {
        run(0.02);
        const Vec3 p = at(a);
        // The band is slightly wider than the wall, and the limit on z keeps the detour through
        // the gap from counting as a crossing.
        crossed = crossed || (p.x > 18.9f && p.x < 21.1f && p.z < 32);
    }
    EXPECT_LT(flatDistance(at(a), {30, 0, 5}), 0.3f);
    EXPECT_FALSE(crossed);
}

// Each case lays out one 40 x 40 floor that navigation must (or must not) walk on.
struct GroundCase {
    const char* what;
    std::function<void(NavLevel&)> lay;
    bool walkable;
};

// Centred at (20, 20) with a size of 40, this covers the same square as the collider floor, so
// both kinds of ground can be tested with one route.
SceneObject& surface(NavLevel& s) {
    SceneObject& o = s.world.createObject("Ground");
    o.transform().setPosition({20, 0, 20});
    o.addComponent<NavSurface>().size = {40, 0, 40};
    return o;
}

// Each call lays a new floor, so a case should call it once and change what it returns.
StandInBoxCollider& collider(NavLevel& s) {
    return *s.floor(0, 0, 40, 40).getComponent<StandInBoxCollider>();
}

// Each case gets its own level and is laid out before the first step. The floor is the sole ground
// there, so if it does not qualify no mesh is valid at all and the agent stays where it is.
TEST(NavGround, OnlyActiveStaticSolidBoxesAndSurfacesAreWalkable) {
    const GroundCase cases[] = {
        {"static collider", [](NavLevel& s) { collider(s); }, true},
        {"trigger", [](NavLevel& s) { collider(s).isTrigger = true; }, false},
        {"disabled collider", [](NavLevel& s) { collider(s).setEnabled(false); }, false},
        {"hidden object", [](NavLevel& s) { collider(s).object().setActive(false); }, false},
        {"body on the object",
         [](NavLevel& s) { collider(s).object().addComponent<StandInRigidbody>(); }, false},
        {"body on a parent",
         [](NavLevel& s) {
             SceneObject& car = s.world.createObject("Car");
             car.addComponent<StandInRigidbody>();
             s.floor(0, 0, 40, 40, &car);
         },
         false},
        {"agent on the object", [](NavLevel& s) { collider(s).object().addComponent<NavAgent>(); },
         false},
        {"nav surface", [](NavLevel& s) { surface(s); }, true},
        {"disabled nav surface",
         [](NavLevel& s) { surface(s).getComponent<NavSurface>()->setEnabled(false); }, false},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.what);
        NavLevel level;
        c.lay(level);
        NavAgent& a = level.agent({5, 0, 5});
        a.setDestination({30, 0, 5});
        level.run(3);
        EXPECT_EQ(level.nav.mesh().valid(), c.walkable);
        // Three seconds at 3.5 cover about 10 units, well past the limit of 5, while an agent
        // without a mesh does not move.
        EXPECT_EQ(flatDistance(level.at(a), {5, 0, 5}) > 5, c.walkable);
    }
}

TEST_F(NavScene, MeshIsBuiltAgainWhenALevelRootIsShown) {
    floor(0, 0, 10, 40);  // the way out ends at x = 10
    SceneObject& level = world.createObject("Level2");
    floor(10, 0, 40, 40, &level);
    // The second floor is hidden through its parent before the first step, so the first build
    // leaves it out.
    level.setActive(false);
    NavAgent& a = agent({5, 0, 20});
    a.setDestination({35, 0, 20});
    // Five seconds would carry the agent some 17 units, to about x = 22, if the ground went on.
    // Staying below 10.5 therefore means the mesh's edge stopped it, not a lack of time.
    run(5);
    EXPECT_EQ(nav.buildCount(), 1);
    EXPECT_LT(at(a).x, 10.5f);  // stops at the end of the first floor
    level.setActive(true);
    run(0.02);
    EXPECT_EQ(nav.buildCount(), 2);
    run(10);
    // The destination is not given again: the agent goes on towards the old one once the new mesh
    // reaches it.
    EXPECT_LT(flatDistance(at(a), {35, 0, 20}), 0.2f);
    EXPECT_EQ(nav.buildCount(), 2);
}

// Objects with no collider, body, surface or agent (a shot's beam) shown and hidden at every
// step cost no walk of the scene and no build. A wall whose holder (an object with no collider
// of its own) is hidden is dropped from the mesh, and comes back when it is shown.
TEST_F(NavScene, OnlyShowingOrHidingWhatHoldsPiecesIsLookedAt) {
    floor(0, 0, 40, 40);
    SceneObject& holder = world.createObject("Holder");
    box("Wall", 19, 0, 21, 40, 0, 3, &holder);  // cuts the floor in two
    SceneObject& beam = world.createObject("Beam");
    world.createObject("Spark", &beam);
    NavAgent& a = agent({5, 0, 20});
    a.setDestination({35, 0, 20});
    run(0.5);
    ASSERT_EQ(nav.buildCount(), 1);
    const int walks = nav.pieceWalks();
    for (int i = 0; i < 20; ++i) {
        beam.setActive(!beam.activeSelf());
        run(0.02);
    }
    EXPECT_EQ(nav.pieceWalks(), walks);
    EXPECT_EQ(nav.buildCount(), 1);
    EXPECT_LT(at(a).x, 19);  // held by the wall

    holder.setActive(false);
    run(0.02);
    EXPECT_EQ(nav.buildCount(), 2);
    run(10);
    EXPECT_LT(flatDistance(at(a), {35, 0, 20}), 0.2f);  // straight through where it stood

    holder.setActive(true);
    a.setDestination({5, 0, 20});
    run(0.02);
    EXPECT_EQ(nav.buildCount(), 3);
    run(10);
    EXPECT_GT(at(a).x, 21);  // the wall is back: no way to the other side
}

// Each case changes the scene after the first build: a change to the walkable geometry must be
// seen (the mesh is built again), anything else must not cost a build. The scene: two floors
// side by side, the second under a parent "Holder", and a NavSurface off to one side.
struct ChangeCase {
    const char* what;
    std::function<void(NavLevel&, SceneObject& holder, SceneObject& second)> change;
    bool rebuilt;
};

// The object must have a box collider, since the pointer is dereferenced without a check.
StandInBoxCollider& boxOf(SceneObject& o) {
    return *o.getComponent<StandInBoxCollider>();
}

// Each case builds once, makes one change and runs on. What counts is whether the resulting
// walkable boxes differ: writing the same position again costs nothing, while moving the parent
// counts although the floor's own local values stay as they were.
TEST(NavGround, ChangesToTheWalkableGeometryAreSeenAndNothingElseBuilds) {
    using L = NavLevel;
    using O = SceneObject;
    const ChangeCase cases[] = {
        {"nothing", [](L&, O&, O&) {}, false},
        {"the same position written again",
         [](L&, O&, O& b) { b.transform().setPosition(b.transform().position()); }, false},
        {"an object with no collider made and moved",
         [](L& l, O&, O&) {
             l.world.createObject("Lamp").transform().setPosition({3, 0, 3});
         },
         false},
        {"the floor moved",
         [](L&, O&, O& b) {
             b.transform().setPosition({30, -0.5f, 25});
         },
         true},
        {"its parent moved",
         [](L&, O& h, O&) {
             h.transform().setPosition({0, 0, 5});
         },
         true},
        {"its parent turned",
         [](L&, O& h, O&) {
             h.transform().setEulerAngles({0, 10, 0});
         },
         true},
        {"resized",
         [](L&, O&, O& b) {
             boxOf(b).size = {20, 1, 30};
         },
         true},
        {"centre moved",
         [](L&, O&, O& b) {
             boxOf(b).center = {0, 0, 5};
         },
         true},
        {"made a trigger", [](L&, O&, O& b) { boxOf(b).isTrigger = true; }, true},
        {"disabled", [](L&, O&, O& b) { boxOf(b).setEnabled(false); }, true},
        {"hidden", [](L&, O&, O& b) { b.setActive(false); }, true},
        {"destroyed", [](L& l, O&, O& b) { l.world.destroy(b); }, true},
        {"a body added", [](L&, O&, O& b) { b.addComponent<StandInRigidbody>(); }, true},
        {"moved under a body",
         [](L& l, O&, O& b) {
             O& car = l.world.createObject("Car");
             car.addComponent<StandInRigidbody>();
             b.setParent(&car, true);
         },
         true},
        {"a new floor", [](L& l, O&, O&) { l.floor(0, 40, 40, 60); }, true},
        {"the surface resized",
         [](L& l, O&, O&) {
             // The change function is handed just the holder and the second floor, so the surface
             // is found by the path it gets in the loop below.
             l.world.findByPath("/Surface")->getComponent<NavSurface>()->size = {8, 0, 8};
         },
         true},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        NavLevel level;
        level.floor(0, 0, 20, 40);
        SceneObject& holder = level.world.createObject("Holder");
        SceneObject& second = level.floor(20, 0, 40, 40, &holder);
        SceneObject& surface = level.world.createObject("Surface");
        surface.transform().setPosition({-10, 0, 5});
        surface.addComponent<NavSurface>().size = {4, 0, 4};
        NavAgent& a = level.agent({5, 0, 5});
        a.setDestination({35, 0, 35});  // a walking agent is no change of geometry
        level.run(0.5);
        // Without exactly one build before the change, the count after it would say nothing about
        // the change.
        ASSERT_EQ(level.nav.buildCount(), 1);
        c.change(level, holder, second);
        level.run(0.5);
        // Half a second is many steps, so a count of exactly 2 also shows that a change is built
        // once and not again at every step.
        EXPECT_EQ(level.nav.buildCount(), c.rebuilt ? 2 : 1);
    }
}

TEST_F(NavScene, BuildErrorIsLoggedAndLeavesNoMesh) {
    // An agent of radius 0.5 needs ground at least 1 unit wide, and this top is 0.6 by 0.6, so
    // nothing is left to walk on.
    box("Post", 0, 0, 0.6f, 0.6f, -1, 0);  // too small for an agent of radius 0.5
    NavAgent& a = agent({0.3f, 0, 0.3f});
    run(0.1);
    EXPECT_FALSE(nav.mesh().valid());
    EXPECT_FALSE(a.isOnMesh());
    ASSERT_EQ(world.journal().size(), 1u);  // logged once, not every step
    // rfind with start position 0 can match at the beginning only, which makes this a test of the
    // line's prefix.
    EXPECT_EQ(world.journal().lines()[0].rfind("log-error navigation mesh", 0), 0u)
        << world.journal().lines()[0];
}

// --- Agent controls ----------------------------------------------------------------------------

class AgentControl : public NavScene {
protected:
    // The agent member is created before this body lays the floor. The one-second run then builds
    // the mesh and gets the agent going, so each test starts in mid-walk, up to about 3.5 units
    // from x = 5.
    AgentControl() {
        floor(0, 0, 40, 40);
        a.setDestination({35, 0, 20});
        run(1);
    }
    NavAgent& a = agent({5, 0, 20});
};

TEST_F(AgentControl, StopHoldsItAndResumeWalksOnToTheSameDestination) {
    const float before = at(a).x;
    EXPECT_GT(before, 6);
    a.stop();
    run(0.02);
    // One step passes after the stop before the position is noted. From then on it must stay
    // exactly equal, with no drift allowed.
    const Vec3 held = at(a);
    run(2);
    EXPECT_EQ(at(a), held);
    EXPECT_EQ(a.velocity(), Vec3{});
    a.resume();
    run(12);
    EXPECT_LT(flatDistance(at(a), {35, 0, 20}), 0.2f);
}

TEST_F(AgentControl, SpeedZeroHoldsItAndASpeedAgainMovesIt) {
    a.setSpeed(0);
    run(0.5);  // slows at once
    const Vec3 held = at(a);
    run(2);
    EXPECT_EQ(at(a), held);
    a.speed = 7;  // a field write, as a scene or scenario makes it
    run(2);
    // Two seconds at 7 give about 14 units, and at the old 3.5 only 7. A limit of 9 tells the two
    // apart and shows that a plain field write is picked up.
    EXPECT_GT(at(a).x - held.x, 9);  // faster than the 3.5 it had
}

// The same sequence runs twice, once switching off the component and once the whole object, since
// both must take the agent out of the crowd.
TEST_F(AgentControl, DisabledOrHiddenAgentTakesNoPartAndWalksOnFromWhereItStands) {
    for (int hide = 0; hide < 2; ++hide) {
        SCOPED_TRACE(hide ? "hidden object" : "disabled component");
        auto off = [&](bool v) {
            if (hide)
                a.object().setActive(!v);
            else
                a.setEnabled(!v);
        };
        off(true);
        // The count is read without a step in between, so leaving the crowd has to take effect at
        // once, as does joining it again below.
        EXPECT_EQ(nav.agentCount(), 0u);
        EXPECT_FALSE(a.isOnMesh());
        const Vec3 held = at(a);
        run(1);
        EXPECT_EQ(at(a), held);
        a.object().transform().setPosition({5, 0, 35});  // moved meanwhile
        off(false);
        EXPECT_EQ(nav.agentCount(), 1u);
        run(0.5);
        // Half a second allows about 1.75 units, inside the limit of 2.5. Growing x and shrinking
        // z show it heading from (5, 35) to the destination, and not walking on from where it was
        // switched off.
        EXPECT_LT(flatDistance(at(a), {5, 0, 35}), 2.5f);  // from there, towards the destination
        EXPECT_GT(at(a).x, 5.5f);
        EXPECT_LT(at(a).z, 35);
        run(12);
        EXPECT_LT(flatDistance(at(a), {35, 0, 20}), 0.2f);
        // Puts the agent back at its start and lets it walk for a second, so the second pass
        // begins as the first did.
        a.object().transform().setPosition({5, 0, 20});
        run(1);
    }
}

TEST_F(AgentControl, TransformWriteTeleportsTheAgent) {
    // Half a unit above the floor, so the check on height below shows that the agent is brought
    // down onto the mesh. The destination survives the jump: about 15.8 units remain, or 4.5
    // seconds of the 6 run.
    a.object().transform().setPosition({30, 0.5f, 5});  // as `place` does
    run(0.02);
    EXPECT_LT(flatDistance(at(a), {30, 0, 5}), 0.2f);
    EXPECT_NEAR(at(a).y, 0, 0.05f);  // snapped onto the floor
    run(6);
    EXPECT_LT(flatDistance(at(a), {35, 0, 20}), 0.2f);
}

TEST_F(AgentControl, TurningTheObjectIsNoTeleport) {
    // 600 steps are 12 seconds, and some 27 units at 3.5 take about 8. If turning counted as a
    // move of the object, the agent could be reset at each step and fail to arrive in time.
    for (int i = 0; i < 600 && flatDistance(at(a), {35, 0, 20}) > 0.2f; ++i) {
        a.object().transform().lookAt({0, 0, 0});  // as an enemy faces its target every step
        run(0.02);
    }
    EXPECT_LT(flatDistance(at(a), {35, 0, 20}), 0.2f);
}

// The system keeps each agent's world position between steps; a move of the object's parent
// must reach it. The parent's move is no teleport (only a write of the object's own transform
// is): the next step puts the object back where its agent stands. A write of the object after
// the parent moved warps the agent to where the object stands then.
TEST_F(NavScene, AParentsMoveIsSeenAtTheAgentsObject) {
    floor(0, 0, 40, 40);
    SceneObject& holder = world.createObject("Holder");
    NavAgent& a = agent({10, 0, 20});
    a.object().setParent(&holder);
    a.setDestination({10, 0, 20});
    run(1);
    const Vec3 stands = at(a);
    holder.transform().setPosition({5, 0, 0});
    run(0.02);
    EXPECT_LT(flatDistance(at(a), stands), 1e-4f);  // put back
    holder.transform().setPosition({0, 0, 5});      // the object now stands 5 back, 5 along z
    a.object().transform().setLocalEulerAngles({0, 90, 0});
    run(0.02);
    EXPECT_LT(flatDistance(at(a), stands + Vec3{-5, 0, 5}), 0.2f);
    run(4);
    EXPECT_LT(flatDistance(at(a), {10, 0, 20}), 0.2f);  // and walks back to its destination
}

TEST_F(AgentControl, DestinationFieldWriteSendsItThere) {
    // No setDestination call is made, so the system has to notice the new field value while the
    // agent is already on its way elsewhere.
    a.destination = {5, 0, 5};
    run(10);
    EXPECT_LT(flatDistance(at(a), {5, 0, 5}), 0.2f);
}

TEST_F(AgentControl, CopyGetsItsOwnAgent) {
    SceneObject& copy = world.instantiate(a.object(), {5, 0, 30}, Quat::identity());
    // The copy joins at once, before any step. It starts at z = 30 with the destination it took
    // from the original.
    EXPECT_EQ(nav.agentCount(), 2u);
    NavAgent& b = *copy.getComponent<NavAgent>();
    EXPECT_EQ(b.destination, a.destination);
    run(12);
    // Two agents of radius 0.5 cannot stand on the same point: their centres stay about 1 unit
    // apart. The limit is therefore 1.2 and not the 0.2 used for a single agent.
    EXPECT_LT(flatDistance(at(b), {35, 0, 20}), 1.2f);  // both there, side by side
    EXPECT_LT(flatDistance(at(a), {35, 0, 20}), 1.2f);
}

TEST_F(AgentControl, DestroyedAgentLeavesTheCrowd) {
    world.destroy(a.object());
    world.runFrame(0.02);
    // Both the system's own count and that of the navigation world beneath it must drop to zero,
    // or a removed agent would go on taking up room in the crowd.
    EXPECT_EQ(nav.agentCount(), 0u);
    EXPECT_EQ(nav.navWorld().agentCount(), 0u);
}

}  // namespace
}  // namespace triform::navtest
