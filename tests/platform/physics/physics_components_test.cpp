// The physics components through the PhysicsSystem: taking part (hidden objects, enable flags),
// the kinematic flag, teleports by transform, compound bodies, field changes, trigger notices
// and ray casts through the world.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/capsule_collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "tests/platform/physics/component_scene.h"
#include "tests/support/temp_folder.h"

namespace triform::test {
namespace {

constexpr float kFar = std::numeric_limits<float>::infinity();
using Notices = std::vector<std::string>;

// Writes a field by name as the scenario runner does: through its address, then the class's
// write hook.
void writeByName(Component& c, const char* field, Value v) {
    const ClassInfo& cls = *c.classInfo();
    const FieldInfo& f = *cls.field(field);
    std::string error;
    ASSERT_TRUE(f.ops->set(f.address(&c), v, error)) << error;
    cls.noteWritten(c);
}
void writeByName(Component& c, const char* field, Vec3 v) {
    const ClassInfo& cls = *c.classInfo();
    *static_cast<Vec3*>(cls.field(field)->address(&c)) = v;
    cls.noteWritten(c);
}

// ---- taking part -------------------------------------------------------------------------------

struct PartCase {
    const char* what;
    std::function<void(PhysicsLevel&, SceneObject& crate)> change;  // after the first step
    bool fallsThrough;  // the crate drops below the floor
    bool moves;         // the crate moves at all
};

TEST(PhysicsTakingPart, HiddenOrDisabledPartsLeaveTheSimulation) {
    const PartCase cases[] = {
        {"everything shown: the crate lands on the ground", [](PhysicsLevel&, SceneObject&) {},
         false, true},
        {"the ground hidden: the crate falls through it",
         [](PhysicsLevel& s, SceneObject&) { s.ground.setActive(false); }, true, true},
        {"the ground's collider disabled: the same",
         [](PhysicsLevel& s, SceneObject&) {
             s.ground.getComponent<BoxCollider>()->setEnabled(false);
         },
         true, true},
        {"the crate hidden: it stays where it was",
         [](PhysicsLevel&, SceneObject& crate) { crate.setActive(false); }, false, false},
        {"the crate's Rigidbody disabled: it and its collider stay put",
         [](PhysicsLevel&, SceneObject& crate) {
             crate.getComponent<Rigidbody>()->setEnabled(false);
         },
         false, false},
    };
    for (const PartCase& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsLevel s;
        SceneObject& crate = s.box("Crate", {0, 2, 0}, {1, 1, 1}, 10);
        s.steps(1);  // every part is in the simulation once
        c.change(s, crate);
        const Vec3 before = crate.transform().position();
        s.steps(100);
        const Vec3 after = crate.transform().position();
        EXPECT_EQ(after.y < -0.5f, c.fallsThrough) << "y = " << after.y;
        EXPECT_EQ(distance(before, after) > 0.01f, c.moves);
        if (!c.fallsThrough && c.moves) {
            EXPECT_NEAR(after.y, 0.5f, 0.05f);
        }
    }
}

TEST_F(PhysicsScene, HiddenPartsComeBackWhereTheirObjectsStandWhenShown) {
    SceneObject& crate = box("Crate", {0, 2, 0}, {1, 1, 1}, 10);
    steps(1);
    ground.setActive(false);
    steps(10);
    const float falling = height(crate);
    EXPECT_LT(falling, 1.9f);
    // The ground comes back, moved up while hidden: the crate lands on its new top.
    ground.transform().setPosition({0, -3, 0});
    ground.setActive(true);
    steps(150);
    EXPECT_NEAR(height(crate), -1.5f, 0.05f);
}

TEST_F(PhysicsScene, HiddenCollidersAreNotHitByRaysOrTriggers) {
    SceneObject& wall = box("Wall", {0, 1, 10}, {4, 2, 1});
    ASSERT_TRUE(raycast(world, {0, 1, 0}, {0, 0, 1}, kFar));
    wall.setActive(false);
    EXPECT_FALSE(raycast(world, {0, 1, 0}, {0, 0, 1}, kFar));
    wall.setActive(true);
    EXPECT_TRUE(raycast(world, {0, 1, 0}, {0, 0, 1}, kFar));

    TriggerRecorder& zone = triggerBox({0, 0.5f, 0}, {4, 1, 4});
    SceneObject& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 10);
    crate.setActive(false);
    steps(3);
    EXPECT_EQ(zone.notices, Notices{});
    zone.object().setActive(false);
    crate.setActive(true);
    steps(3);
    EXPECT_EQ(zone.notices, Notices{});
    zone.object().setActive(true);
    steps(2);
    EXPECT_EQ(zone.notices, (Notices{"enter Crate", "stay Crate"}));
}

// ---- kinematic, teleports, fields --------------------------------------------------------------

TEST_F(PhysicsScene, KinematicBodiesFollowTheirTransformAndTheFlagSwitchesAtOnce) {
    SceneObject& lift = box("Lift", {0, 3, 0}, {2, 0.2f, 2}, 50);
    Rigidbody& rb = *lift.getComponent<Rigidbody>();
    rb.setKinematic(true);
    EXPECT_TRUE(rb.isKinematic);
    steps(50);
    EXPECT_FLOAT_EQ(height(lift), 3.0f) << "gravity moved a kinematic body";

    // A crate dropped on it rests on it, and rides along when the lift is moved by hand.
    SceneObject& crate = box("Crate", {0, 4, 0}, {1, 1, 1}, 5);
    steps(100);
    EXPECT_NEAR(height(crate), 3.6f, 0.05f);
    lift.transform().setPosition({0, 2, 0});
    steps(100);
    EXPECT_FLOAT_EQ(height(lift), 2.0f);
    EXPECT_NEAR(height(crate), 2.6f, 0.05f);

    // Written as a field (as a scenario's set would), the flag applies at the next step.
    rb.isKinematic = false;
    steps(100);
    EXPECT_NEAR(height(lift), 0.1f, 0.05f) << "the freed lift should fall to the ground";
}

TEST_F(PhysicsScene, WritingTheTransformTeleportsABodyThatKeepsItsVelocity) {
    SceneObject& crate = box("Crate", {0, 50, 0}, {1, 1, 1}, 10);
    steps(25);  // half a second of free fall
    const float vy = crate.getComponent<Rigidbody>()->velocity().y;
    EXPECT_NEAR(vy, -9.81f * 0.5f, 0.1f);
    crate.transform().setPosition({30, 40, 5});
    steps(1);
    EXPECT_NEAR(crate.transform().position().x, 30, 1e-4);
    EXPECT_NEAR(crate.transform().position().z, 5, 1e-4);
    EXPECT_NEAR(height(crate), 40 + (vy - 9.81f * 0.02f) * 0.02f, 0.01f);
}

TEST_F(PhysicsScene, MovingAParentTeleportsTheBodyBelowIt) {
    // As the truck: the root is placed at a spawn point, the body is its child.
    SceneObject& truck = world.createObject("Truck");
    SceneObject& body = box("Body", {0, 0.5f, 0}, {2, 1, 4}, 100, &truck);
    steps(20);
    truck.transform().setPosition({100, 0, -40});
    truck.transform().setEulerAngles({0, 90, 0});
    steps(1);
    EXPECT_LT(distance(body.transform().position(), {100, 0.5f, -40}), 0.01f);
    EXPECT_LT(angleBetween(body.transform().rotation(), Quat::euler(0, 90, 0)), 0.1f);
}

TEST_F(PhysicsScene, CollidersOnChildrenArePartOfTheBodyAbove) {
    // A body whose only collider hangs 1 unit below it on a child: it rests on that collider.
    SceneObject& crate = world.createObject("Crate");
    crate.transform().setPosition({0, 3, 0});
    crate.addComponent<Rigidbody>().mass = 10;
    box("Foot", {0, 2, 0}, {1, 1, 1}, 0, &crate);
    steps(150);
    EXPECT_NEAR(height(crate), 1.5f, 0.05f);
    EXPECT_EQ(physics.bodyCount(), 1u);
    // A ray names the body's object, not the child's.
    const auto hit = raycast(world, {5, 0.5f, 0}, {-1, 0, 0}, kFar);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &crate);
}

TEST_F(PhysicsScene, ChangedColliderFieldsReshapeTheCollider) {
    SceneObject& crate = box("Crate", {0, 2, 0}, {1, 1, 1}, 10);
    steps(150);
    EXPECT_NEAR(height(crate), 0.5f, 0.05f);
    crate.getComponent<BoxCollider>()->setSize({1, 3, 1});
    crate.transform().setPosition({0, 2, 0});
    steps(150);
    EXPECT_NEAR(height(crate), 1.5f, 0.05f);
    crate.transform().setLocalScale({1, 2, 1});
    crate.transform().setPosition({0, 4, 0});
    steps(150);
    EXPECT_NEAR(height(crate), 3.0f, 0.05f);
}

TEST_F(PhysicsScene, UseGravityFalseFloatsAndDragSlows) {
    SceneObject& balloon = box("Balloon", {0, 5, 0}, {1, 1, 1}, 1);
    Rigidbody& rb = *balloon.getComponent<Rigidbody>();
    rb.useGravity = false;
    steps(50);
    EXPECT_NEAR(height(balloon), 5.0f, 0.01f);
    rb.drag = 1;
    steps(1);
    rb.setVelocity({10, 0, 0});
    steps(50);  // one second: exp(-1) of the speed is left
    EXPECT_NEAR(rb.velocity().x, 10 * std::exp(-1.0f), 0.2f);
}

// ---- trigger notices ---------------------------------------------------------------------------

TEST_F(PhysicsScene, TriggerNoticesEnterStayLeaveOncePerBodyObject) {
    TriggerRecorder& zone = triggerBox({0, 1, 20}, {6, 2, 2});
    // A car-like body of two boxes on one object, and a child box: one party in notices.
    SceneObject& car = box("Car", {0, 0.5f, 0}, {2, 1, 4}, 500);
    car.addComponent<BoxCollider>().setCenter({0, 0.8f, 0});
    box("Roof", {0, 1.5f, 0}, {1, 0.2f, 1}, 0, &car);
    steps(10);
    EXPECT_EQ(zone.notices, Notices{});

    car.transform().setPosition({0, 0.5f, 20});
    steps(3);
    EXPECT_EQ(zone.notices, (Notices{"enter Car", "stay Car", "stay Car"}));
    zone.notices.clear();
    car.transform().setPosition({0, 0.5f, 40});
    steps(2);
    EXPECT_EQ(zone.notices, Notices{"leave Car"});
}

TEST_F(PhysicsScene, TriggerLeaveComesWhenTheBodyIsHiddenOrDestroyed) {
    TriggerRecorder& zone = triggerBox({0, 1, 0}, {6, 2, 6});
    SceneObject& a = box("A", {-1.5f, 0.5f, 0}, {1, 1, 1}, 5);
    SceneObject& b = box("B", {1.5f, 0.5f, 0}, {1, 1, 1}, 5);
    steps(1);
    EXPECT_EQ(zone.notices, (Notices{"enter A", "enter B"}));
    zone.notices.clear();
    a.setActive(false);
    world.destroy(b);  // at the end of the frame
    steps(1);
    EXPECT_EQ(zone.notices, (Notices{"leave A", "stay B"}));
    zone.notices.clear();
    steps(2);
    // B's object is gone before its leave could name it: no notice.
    EXPECT_EQ(zone.notices, Notices{});
}

TEST_F(PhysicsScene, StaticGeometryAndKinematicBodiesInTriggers) {
    TriggerRecorder& zone = triggerBox({0, 0, 0}, {4, 4, 4});  // reaches into the ground
    SceneObject& robot = world.createObject("Robot");
    robot.transform().setPosition({10, 1, 0});
    auto& rb = robot.addComponent<Rigidbody>();
    rb.isKinematic = true;
    robot.addComponent<CapsuleCollider>();
    steps(2);
    EXPECT_EQ(zone.notices, Notices{}) << "static ground must not enter a trigger";
    robot.transform().setPosition({0, 1, 0});  // walked in, as its controller moves it
    steps(1);
    EXPECT_EQ(zone.notices, Notices{"enter Robot"});
}

// ---- ray casts through the world ---------------------------------------------------------------

TEST_F(PhysicsScene, RaycastReportsTheFirstSolidColliderAndSkipsTriggers) {
    triggerBox({0, 1, 5}, {4, 2, 1});
    SceneObject& wall = box("Wall", {0, 1, 10}, {4, 2, 1});
    const auto hit = raycast(world, {0, 1, 0}, {0, 0, 2}, kFar);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &wall);
    EXPECT_NEAR(hit->distance, 9.5f, 0.01f);
    EXPECT_LT(distance(hit->point, {0, 1, 9.5f}), 0.01f);
    EXPECT_LT(distance(hit->normal, {0, 0, -1}), 0.01f);
    EXPECT_FALSE(raycast(world, {0, 1, 0}, {0, 0, 1}, 9.0f)) << "beyond maxDistance";

    // Moved by its transform, the wall is where the next ray looks, with no step between.
    wall.transform().setPosition({0, 1, 4});
    const auto moved = raycast(world, {0, 1, 0}, {0, 0, 1}, kFar);
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->distance, 3.5f, 0.01f);
}

// A walker's move between the last step and a ray or sweep.
struct WalkerMove {
    const char* name;
    Vec3 from, to;  // the walker's place at the last step and at the query
};

void PrintTo(const WalkerMove& m, std::ostream* out) {
    *out << m.name;
}

class QueryAfterWalkersMoved : public ::testing::TestWithParam<WalkerMove> {};

// What a world answers: a sweep, a ray and a ray with no limit from the far side, and then,
// after a step, the simulation's own rays (no sync) down onto each walker's place.
struct Answers {
    struct Hit {
        bool hit = false;
        std::string name;
        float distance = 0;
        Vec3 point, normal;
        bool operator==(const Hit&) const = default;
    };
    std::vector<Hit> hits;
};

std::ostream& operator<<(std::ostream& out, const Answers::Hit& h) {
    return out << (h.hit ? h.name : "nothing") << " at " << h.distance;
}

Answers askAfterMoving(const WalkerMove& m, bool moveAfterTheStep, Vec3 bystanderFrom,
                       Vec3 bystanderTo) {
    PhysicsLevel level;
    const auto walker = [&level](const std::string& name, Vec3 at) -> SceneObject& {
        SceneObject& o = level.box(name, at, {1, 2, 1});
        Rigidbody& rb = o.addComponent<Rigidbody>();
        rb.mass = 1;
        rb.isKinematic = true;
        return o;
    };
    SceneObject& w = walker("Walker", moveAfterTheStep ? m.from : m.to);
    SceneObject& bystander = walker("Bystander", moveAfterTheStep ? bystanderFrom : bystanderTo);
    level.box("Wall", {0, 1, 20}, {8, 2, 1});
    if (moveAfterTheStep) {
        level.steps(2);
        w.transform().setPosition(m.to);
        bystander.transform().setPosition(bystanderTo);
    }
    Answers a;
    const auto note = [&a](const std::optional<RaycastHit>& h) {
        Answers::Hit r;
        if (h) r = {true, h->object.get()->name(), h->distance, h->point, h->normal};
        a.hits.push_back(r);
    };
    const Vec3 from{0.2f, 1, -2}, along{0, 0, 1};
    note(sphereCast(level.world, from, 0.4f, along, 30, nullptr));
    note(raycast(level.world, from, along, 30));
    note(raycast(level.world, {0.2f, 1, 30}, {0, 0, -1}, kFar));
    level.steps(1);
    for (const Vec3 at : {m.to, bystanderTo}) {
        const auto h = level.physics.physicsWorld().rayCast(at + Vec3{0, 10, 0}, {0, -1, 0}, 20);
        Answers::Hit r;
        if (h) r = {true, "simulation", h->distance, h->point, h->normal};
        a.hits.push_back(r);
    }
    return a;
}

// Walkers (kinematic bodies moved by their transforms, as the navigation moves enemies) moved
// after the last step, then a ray or sweep at once: the answer must be the one a world built with
// everything already where it stands gives, bit for bit, wherever a walker came from or went to.
// A second walker, away from every cast, moves too. After a step the simulation has both where
// they stand.
TEST_P(QueryAfterWalkersMoved, AnswersAsAWorldBuiltWhereEverythingStands) {
    const WalkerMove& m = GetParam();
    const Vec3 bystanderFrom{-60, 1, 40}, bystanderTo{-61, 1, 41};
    const Answers moved = askAfterMoving(m, true, bystanderFrom, bystanderTo);
    const Answers built = askAfterMoving(m, false, bystanderFrom, bystanderTo);
    ASSERT_EQ(moved.hits.size(), built.hits.size());
    for (std::size_t i = 0; i < moved.hits.size(); ++i)
        EXPECT_EQ(moved.hits[i], built.hits[i]) << "answer " << i;
    EXPECT_TRUE(moved.hits[3].hit && moved.hits[4].hit);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, QueryAfterWalkersMoved,
    ::testing::Values(WalkerMove{"IntoThePath", {30, 1, 5}, {0, 1, 5}},
                      WalkerMove{"OutOfThePathFarAway", {0, 1, 5}, {300, 1, -300}},
                      WalkerMove{"OutOfThePathJustAside", {0, 1, 5}, {1.7f, 1, 5}},
                      WalkerMove{"AlongThePath", {0, 1, 5}, {0, 1, 12}},
                      WalkerMove{"BehindTheStart", {0, 1, 5}, {0, 1, -6}},
                      WalkerMove{"BeyondTheWall", {0, 1, 5}, {0, 1, 25}},
                      WalkerMove{"FarToFar", {90, 1, 90}, {91, 1, 91}},
                      WalkerMove{"FarIntoTheStart", {90, 1, 90}, {0.2f, 1, -2}}),
    [](const ::testing::TestParamInfo<WalkerMove>& p) { return std::string(p.param.name); });

TEST(PhysicsRaycast, AWorldWithoutASystemGetsOneAtItsFirstRay) {
    registerPhysicsClasses();
    World world;
    SceneObject& post = world.createObject("Post");
    post.transform().setPosition({0, 0, 3});
    post.addComponent<SphereCollider>().setRadius(1);
    EXPECT_EQ(world.system<PhysicsSystem>(), nullptr);
    const auto hit = raycast(world, {}, {0, 0, 1}, kFar);
    ASSERT_NE(world.system<PhysicsSystem>(), nullptr);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object.get(), &post);
    EXPECT_NEAR(hit->distance, 2.0f, 0.01f);
}

// Static geometry follows writes of its own transform and of a parent's, and stays put (for
// rays) while nothing above it changes.
TEST_F(PhysicsScene, StaticGeometryFollowsWritesAboveIt) {
    SceneObject& holder = world.createObject("Holder");
    box("Wall", {0, 0, 5}, {4, 4, 1}, 0, &holder);
    auto distance = [&] {
        const auto hit = raycast(world, {}, {0, 0, 1}, kFar);
        return hit ? hit->distance : -1.0f;
    };
    EXPECT_NEAR(distance(), 4.5f, 0.01f);
    steps(5);
    EXPECT_NEAR(distance(), 4.5f, 0.01f);
    holder.transform().setLocalPosition({0, 0, 2});
    EXPECT_NEAR(distance(), 6.5f, 0.01f);
    steps(1);
    holder.transform().setLocalPosition({0, 0, 3});
    steps(1);
    EXPECT_NEAR(distance(), 7.5f, 0.01f);
}

// ---- wheels ------------------------------------------------------------------------------------

TEST_F(PhysicsScene, WheelCollidersCarryTheirBodyAndDriveIt) {
    SceneObject& car = box("Car", {0, 1.2f, 0}, {1.8f, 0.6f, 4}, 1000);
    std::vector<WheelCollider*> wheels;
    for (Vec3 at : {Vec3{-0.8f, -0.2f, 1.4f}, Vec3{0.8f, -0.2f, 1.4f}, Vec3{-0.8f, -0.2f, -1.4f},
                    Vec3{0.8f, -0.2f, -1.4f}}) {
        SceneObject& w = world.createObject("Wheel", &car);
        w.transform().setLocalPosition(at);
        WheelCollider& wc = w.addComponent<WheelCollider>();
        wc.setRadius(0.4f);
        wc.setSuspensionDistance(0.3f);
        wheels.push_back(&wc);
    }
    steps(150);
    // At rest each wheel stands at its target position: half the travel out.
    EXPECT_NEAR(height(car), 0.4f + 0.15f + 0.2f, 0.03f);
    for (WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded());
    EXPECT_EQ(physics.wheelCount(), 4u);

    for (WheelCollider* w : wheels) w->setMotorTorque(300);
    steps(100);
    EXPECT_GT(car.transform().position().z, 3.0f);
    EXPECT_GT(wheels[0]->rpm(), 0.0f);

    // Inputs written later still reach the wheels: off the throttle and on the brakes it stops.
    for (WheelCollider* w : wheels) {
        w->setMotorTorque(0);
        w->setBrakeTorque(3000);
    }
    steps(150);
    const float stoppedAt = car.transform().position().z;
    steps(20);
    EXPECT_NEAR(car.transform().position().z, stoppedAt, 0.01f);
    EXPECT_NEAR(wheels[0]->rpm(), 0.0f, 1.0f);

    // Hidden, the wheels report nothing and the car stays put.
    car.setActive(false);
    const Vec3 at = car.transform().position();
    steps(20);
    EXPECT_FALSE(wheels[0]->isGrounded());
    EXPECT_EQ(car.transform().position(), at);
}

}  // namespace
}  // namespace triform::test

namespace triform::test {
namespace {

TEST_F(PhysicsScene, ABodyThatTurnsNonFiniteIsPutBackAtRestWithOneLine) {
    SceneObject& crate = box("Crate", {0, 50, 0}, {1, 1, 1}, 10);
    steps(10);
    const Vec3 lastGood = crate.transform().position();
    auto* rb = crate.getComponent<Rigidbody>();
    const float huge = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {  // the same push three steps running: one line only
        rb->addForce({huge, huge, huge});
        rb->addTorque({huge, huge, huge});
        steps(1);
        const Vec3 p = crate.transform().position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
        EXPECT_NEAR(p.x, lastGood.x, 1e-3);
        EXPECT_NEAR(p.y, lastGood.y, 1e-3);
    }
    int lines = 0;
    for (const std::string& l : world.journal().lines())
        lines += l ==
                 "log-error physics: the body of /Crate turned non-finite (or flew past 1e7 "
                 "units); it is put back at its last good pose, at rest";
    EXPECT_EQ(lines, 1);
    steps(10);  // and it goes on falling from there
    EXPECT_LT(height(crate), lastGood.y - 0.1f);
    EXPECT_TRUE(std::isfinite(rb->velocity().y));
}

}  // namespace
}  // namespace triform::test

namespace triform::test {
namespace {

TEST(PhysicsBounds, ValuesThatWouldBreakTheSimulationAreRefusedWithFileAndLine) {
    registerPhysicsClasses();
    const struct {
        const char* component;
        const char* message;
    } cases[] = {
        {R"("type": "Rigidbody", "mass": -1)", "field mass: the value -1 is outside 0 to 1e+06"},
        {R"("type": "Rigidbody", "centerOfMass": [0, 1e300, 0])", "field centerOfMass: the"},
        {R"("type": "Rigidbody", "drag": 1e30)", "field drag: the value 1e+30 is outside"},
        {R"("type": "WheelCollider", "motorTorque": 3e38)", "field motorTorque: the value"},
        {R"("type": "WheelCollider", "mass": 0)", "field mass: the value 0 is outside 0.01"},
        {R"("type": "WheelCollider", "radius": -0.5)", "field radius: the value -0.5 is outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        TempFolder folder;
        TempFolder::write(folder / "car.json", std::string("{\"objects\": [{\"name\": \"Car\",\n") +
                                                   "\"components\": [{" + c.component + "}]}]}");
        World world;
        EXPECT_FALSE(loadSceneFile(world, folder / "car.json", "scenes/car.json"));
        std::string errors;
        for (const std::string& l : world.journal().lines()) errors += l + "\n";
        EXPECT_NE(errors.find("scenes/car.json:2: object /Car, component "), std::string::npos)
            << errors;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    }
}

// ---- changes after the start --------------------------------------------------------------------

// Colliders and wheels are looked at only when they report a change. A car (body, a box, an axle
// group object, four wheels below it) settles; then one kind of change is made, and the body must
// end up `rise` units higher once it settled again.
TEST_F(PhysicsScene, LateChangesToWheelsAndCollidersReachTheSimulation) {
    struct Car {
        SceneObject* body;
        SceneObject* axle;
        std::vector<WheelCollider*> wheels;
    };
    struct Case {
        const char* what;
        std::function<void(Car&)> change;
        float rise;
    };
    const Case cases[] = {
        {"a wheel setting set by code",
         [](Car& c) {
             for (WheelCollider* w : c.wheels) w->setRadius(0.6f);
         },
         0.2f},
        {"a wheel setting written by name",
         [](Car& c) {
             for (WheelCollider* w : c.wheels) writeByName(*w, "radius", Value(0.6));
         },
         0.2f},
        {"the spring's rest point as one value",
         [](Car& c) {
             for (WheelCollider* w : c.wheels)
                 w->setSuspensionSpring(
                     {w->suspensionSpring().spring, w->suspensionSpring().damper, 0.0f});
         },
         0.15f},
        {"the wheels' mount point",
         [](Car& c) {
             for (WheelCollider* w : c.wheels) w->setCenter({0, -0.2f, 0});
         },
         0.2f},
        {"the wheels' mount point by name",
         [](Car& c) {
             for (WheelCollider* w : c.wheels) writeByName(*w, "center", Vec3{0, -0.2f, 0});
         },
         0.2f},
        {"each wheel's object moved down",
         [](Car& c) {
             for (WheelCollider* w : c.wheels) {
                 const Vec3 at = w->transform().localPosition();
                 w->transform().setLocalPosition({at.x, at.y - 0.2f, at.z});
             }
         },
         0.2f},
        {"the group above the wheels moved down",
         [](Car& c) {
             c.axle->transform().setLocalPosition({0, -0.2f, 0});
         },
         0.2f},
        {"the body's box grown below the wheels (it rests on the box)",
         [](Car& c) {
             c.body->getComponent<BoxCollider>()->setSize({1.8f, 2.4f, 4});
         },
         0.45f},
        {"the body's box grown by name",
         [](Car& c) {
             writeByName(*c.body->getComponent<BoxCollider>(), "size", Vec3{1.8f, 2.4f, 4});
         },
         0.45f},
        {"nothing", [](Car&) {}, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PhysicsLevel level;
        Car car;
        car.body = &level.box("Car", {0, 1.2f, 0}, {1.8f, 0.6f, 4}, 1000);
        car.axle = &level.world.createObject("Axle", car.body);
        for (Vec3 at : {Vec3{-0.8f, -0.2f, 1.4f}, Vec3{0.8f, -0.2f, 1.4f},
                        Vec3{-0.8f, -0.2f, -1.4f}, Vec3{0.8f, -0.2f, -1.4f}}) {
            SceneObject& w = level.world.createObject("Wheel", car.axle);
            w.transform().setLocalPosition(at);
            WheelCollider& wc = w.addComponent<WheelCollider>();
            wc.setRadius(0.4f);
            wc.setSuspensionDistance(0.3f);
            car.wheels.push_back(&wc);
        }
        level.steps(150);
        const float before = height(*car.body);
        ASSERT_NEAR(before, 0.4f + 0.15f + 0.2f, 0.03f);
        k.change(car);
        level.steps(150);
        EXPECT_NEAR(height(*car.body), before + k.rise, 0.03f);
    }
}

// Static geometry, looked at only when it reports a change, measured by a ray along z.
TEST_F(PhysicsScene, LateChangesToStaticCollidersReachTheSimulation) {
    struct Case {
        const char* what;
        std::function<void(PhysicsLevel&, SceneObject& wall)> change;
        float distance;  // to the wall's face afterwards
    };
    const Case cases[] = {
        {"its own transform",
         [](PhysicsLevel&, SceneObject& w) {
             w.transform().setLocalPosition({0, 0, 8});
         },
         7.5f},
        {"its size by code",
         [](PhysicsLevel&, SceneObject& w) {
             w.getComponent<BoxCollider>()->setSize({4, 4, 3});
         },
         3.5f},
        {"its size by name",
         [](PhysicsLevel&, SceneObject& w) {
             writeByName(*w.getComponent<BoxCollider>(), "size", Vec3{4, 4, 3});
         },
         3.5f},
        {"its centre by name",
         [](PhysicsLevel&, SceneObject& w) {
             writeByName(*w.getComponent<BoxCollider>(), "center", Vec3{0, 0, 2});
         },
         6.5f},
        {"made a trigger by name",
         [](PhysicsLevel&, SceneObject& w) {
             writeByName(*w.getComponent<BoxCollider>(), "isTrigger", Value(true));
         },
         -1},
        {"put under a moved holder, local pose kept",
         [](PhysicsLevel& l, SceneObject& w) {
             SceneObject& holder = l.world.createObject("Holder");
             holder.transform().setPosition({0, 0, 10});
             w.setParent(&holder, false);
         },
         14.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PhysicsLevel level;
        SceneObject& wall = level.box("Wall", {0, 0, 5}, {4, 4, 1});
        auto distance = [&] {
            const auto hit = raycast(level.world, {}, {0, 0, 1}, kFar);
            return hit ? hit->distance : -1.0f;
        };
        level.steps(5);
        ASSERT_NEAR(distance(), 4.5f, 0.01f);
        level.steps(5);
        k.change(level, wall);
        level.steps(1);
        EXPECT_NEAR(distance(), k.distance, 0.01f);
    }
}

}  // namespace
}  // namespace triform::test
