// The cost of one physics step of a gameplay level with its three vehicles (the truck, the car
// and the second car driving, steering a little), through the component layer (a World with a
// PhysicsSystem and Rigidbody / BoxCollider / WheelCollider components on scene objects, one
// frame of one fixed step) and through bare Bullet (the same bodies, boxes, trigger and wheel
// model, called directly). The run ends with the ratio layer / bare Bullet; the goal is 1.1 or
// less.
//
// The level is level 1's solid geometry: ground, side rails, barrels, billboards, the goal
// truck and the goal trigger, with four enemies walking beside the road: kinematic
// bodies (a capsule each, on an object under the level's root, as in the scenes) whose poses are
// written at every step, as navigation and their facing do. That is the pose traffic of a level:
// each moved body's pose reaches Bullet once per step.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_bullet.h"
#include "bench/ratio_reporter.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/wheel_dynamics.h"
#include "platform/scene/world.h"

namespace triform {
namespace {

// Each scene's constructor runs these steps before it returns, so timing starts at step 101 in all
// three scenes, with walkers and vehicles at the same point of the drive.
constexpr int kWarmUpSteps = 100;  // vehicles settled and rolling

// ---- the level, as plain data both builders read ---------------------------------------------

struct Box {
    // Full extents, not halves: the builders that need half extents multiply by 0.5 themselves.
    // The position is the centre.
    Vec3 at, size;
    Quat rotation;
};
// Torque and steer are set once when a scene is built and held for the whole run. Torque goes to
// each wheel, steer only to the first two.
struct Vehicle {
    Vec3 at;
    float mass;
    Box hull, cab;  // two boxes, relative to the body's origin
    float wheelRadius, travel, torque, steer;
    std::vector<Vec3> wheels;  // mounts; the first two steer
};

// The three scenes read this in the same order: statics, goal, vehicles, walkers. Keep that order
// the same in each when changing one, so that they stay comparable.
struct Level {
    std::vector<Box> statics;
    Box goal;
    std::vector<Vehicle> vehicles;
    int walkers = 4;
};

// Walker k's pose at step s: up and down the verge outside the rails (clear of the vehicles, so
// that every side steps the same contacts) at 3.5 units per second, facing the way it walks.
constexpr float kWalkerRadius = 0.8f, kWalkerHeight = 3.4f;
// A pure function of walker and step, so the scenes agree without sharing state. The phase runs
// from 0 to 200 and is folded into a there-and-back path of 100 units. Walker 1 at step 0 has
// phase 25, so it stands at z = 65 facing yaw 0; at phase 150 it would be at z = 90, on its way
// back with yaw 180. The height 1.7 is half of kWalkerHeight, which puts the capsule's lowest
// point at y = 0, the top of the ground.
Pose walkerPose(int k, int s) {
    const float t = static_cast<float>(s) * PhysicsWorld::kStep;
    const float phase = std::fmod(3.5f * t + 25.0f * static_cast<float>(k), 200.0f);
    const float z = phase < 100 ? phase : 200 - phase;
    const float x = k % 2 == 0 ? -10.5f : 10.5f;
    return {{x, 1.7f, 40 + z}, Quat::euler(0, phase < 100 ? 0.0f : 180.0f, 0)};
}

Level makeLevel() {
    Level l;
    // The ground comes first: centred at y = -0.5 and 1 thick, so its top is y = 0, and the
    // heights of the rails and barrels are half their size to rest on it. The last box is a ramp:
    // 5.392 long and tilted by 15.642 degrees, it rises about 1.45, to meet the deck whose top is
    // at 1.2 + 0.2 = 1.4.
    l.statics = {{{0, -0.5f, 200}, {50, 1, 440}, {}},
                 {{-7, 0.45f, 196}, {0.4f, 0.9f, 412}, {}},
                 {{7, 0.45f, 196}, {0.4f, 0.9f, 412}, {}},
                 {{2.5f, 0.6f, 90}, {0.9f, 1.2f, 0.9f}, {}},
                 {{-2.5f, 0.6f, 160}, {0.9f, 1.2f, 0.9f}, {}},
                 {{2.5f, 0.6f, 230}, {0.9f, 1.2f, 0.9f}, {}},
                 {{-2.5f, 0.6f, 300}, {0.9f, 1.2f, 0.9f}, {}},
                 {{0.5f, 0.6f, 340}, {0.9f, 1.2f, 0.9f}, {}},
                 {{-14, 3, 140}, {0.4f, 4, 8}, {}},
                 {{14, 3, 260}, {0.4f, 4, 8}, {}},
                 {{-7.6f, 3, 380}, {0.6f, 6, 0.6f}, {}},
                 {{7.6f, 3, 380}, {0.6f, 6, 0.6f}, {}},
                 {{0, 1.2f, 405}, {2.8f, 0.4f, 7}, {}},
                 {{0, 1.9f, 409.6f}, {2.8f, 2.4f, 2.4f}, {}},
                 {{0, 0.556f, 399.04f}, {2.6f, 0.3f, 5.392f}, Quat::euler(-15.642f, 0, 0)}};
    // The rotation must stay identity: LayerScene would apply one to the goal, while WorldScene
    // and BareScene use only its position and size.
    l.goal = {{0, 1.53f, 397.5f}, {5, 3, 6}, {}};
    // The front pair, at positive z, has to come first, because the builders steer wheels 0 and 1.
    // The same holds for the truck's six mounts below.
    const std::vector<Vec3> carWheels = {{-0.82f, -0.2f, 1.4f},
                                         {0.82f, -0.2f, 1.4f},
                                         {-0.82f, -0.2f, -1.35f},
                                         {0.82f, -0.2f, -1.35f}};
    // Positional initialisation: the values follow the field order of Vehicle, so a field added in
    // the middle would shift them. The hull's bottom starts at 0.95 - 0.35 = 0.6 above the ground.
    const Vehicle car{{-3, 0.95f, 0},
                      1200,
                      {{0, 0, 0}, {1.8f, 0.7f, 4.2f}, {}},
                      {{0, 0.6f, -0.3f}, {1.6f, 0.5f, 2.1f}, {}},
                      0.35f,
                      0.2f,
                      400,
                      4,
                      carWheels};
    // A copy of the first car, moved to the other side of the road and 10 units ahead, and
    // steering the opposite way. The start positions keep the hulls apart: along z the cars cover
    // -2.1 to 2.1 and 7.9 to 12.1, the truck 26 to 34.
    Vehicle car2 = car;
    car2.at = {3, 0.95f, 10};
    car2.steer = -4;
    const Vehicle truck{{0, 1.45f, 30},
                        6000,
                        {{0, 0, 0}, {2.6f, 1.2f, 8}, {}},
                        {{0, 1.3f, 2.6f}, {2.6f, 1.4f, 2.6f}, {}},
                        0.5f,
                        0.25f,
                        1500,
                        2,
                        {{-1.1f, -0.6f, 2.8f},
                         {1.1f, -0.6f, 2.8f},
                         {-1.1f, -0.6f, -1.6f},
                         {1.1f, -0.6f, -1.6f},
                         {-1.1f, -0.6f, -2.9f},
                         {1.1f, -0.6f, -2.9f}}};
    l.vehicles = {truck, car, car2};
    return l;
}

// Shared by WorldScene and BareScene. LayerScene sets the same radius and travel through
// WheelCollider's setters, so a setting added here must be added there too, or the scenes would
// simulate different wheels.
WheelSettings wheelOf(const Vehicle& v, Vec3 mount) {
    WheelSettings w;
    w.mount.position = mount;
    w.radius = v.wheelRadius;
    w.suspensionDistance = v.travel;
    return w;
}

// ---- through the component layer -------------------------------------------------------------

struct LayerScene {
    World world;

    explicit LayerScene(const Level& level) {
        registerPhysicsClasses();
        world.addSystem(std::make_unique<PhysicsSystem>(world));
        SceneObject& root = world.createObject("Level1");
        for (const Box& b : level.statics) addBox(world.createObject("Solid", &root), b, false);
        addBox(world.createObject("Goal", &root), level.goal, true);
        for (const Vehicle& v : level.vehicles) {
            SceneObject& o = world.createObject("Vehicle");
            o.transform().setPosition(v.at);
            o.addComponent<Rigidbody>().mass = v.mass;
            // Only the position and size of these boxes are used. A rotation given to a hull or
            // cab would be ignored here and in the other two scenes alike.
            for (const Box& b : {v.hull, v.cab}) {
                auto& c = o.addComponent<BoxCollider>();
                c.setCenter(b.at);
                c.setSize(b.size);
            }
            for (std::size_t i = 0; i < v.wheels.size(); ++i) {
                SceneObject& w = world.createObject("Wheel", &o);
                w.transform().setLocalPosition(v.wheels[i]);
                auto& wc = w.addComponent<WheelCollider>();
                wc.setRadius(v.wheelRadius);
                wc.setSuspensionDistance(v.travel);
                wc.setMotorTorque(v.torque);
                wc.setSteerAngle(i < 2 ? v.steer : 0.0f);
            }
        }
        for (int k = 0; k < level.walkers; ++k) {
            SceneObject& w = world.createObject("Enemy", &root);
            w.transform().setPose(walkerPose(k, 0).position, walkerPose(k, 0).rotation);
            auto& rb = w.addComponent<Rigidbody>();
            rb.mass = 120;
            rb.isKinematic = true;
            auto& c = w.addComponent<CapsuleCollider>();
            c.setRadius(kWalkerRadius);
            c.setHeight(kWalkerHeight);
            // A plain pointer into an object owned by the world. It stays usable because no walker
            // is destroyed while the scene lives.
            walkers.push_back(&w.transform());
        }
        // Has to come last: step() moves the walkers collected above and advances everything
        // already in the world.
        for (int i = 0; i < kWarmUpSteps; ++i) step();
    }

    static void addBox(SceneObject& o, const Box& b, bool trigger) {
        o.transform().setPose(b.at, b.rotation);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(b.size);
        c.setIsTrigger(trigger);
    }

    // The counter goes up first because pose 0 was already set at construction, so the first call
    // writes pose 1. Poses are written before the frame runs so that its physics step sees them,
    // and the frame lasts kStep, the same time by which walkerPose advances per step.
    void step() {
        ++steps;
        for (std::size_t k = 0; k < walkers.size(); ++k) {
            const Pose p = walkerPose(static_cast<int>(k), steps);
            walkers[k]->setPosition(p.position);
            walkers[k]->setRotation(p.rotation);
        }
        world.runFrame(PhysicsWorld::kStep);
    }

    std::vector<Transform*> walkers;
    int steps = 0;
};

// ---- through the PhysicsWorld alone (no scene objects), to tell the two layers' shares ----

struct WorldScene {
    PhysicsWorld physics;

    explicit WorldScene(const Level& level) {
        for (const Box& b : level.statics) {
            // ColliderDesc::box takes half extents, so the 50 wide ground is passed as 25.
            ColliderDesc d = ColliderDesc::box(b.size * 0.5f);
            // These colliders are added with an empty body id, so there is no body pose to build
            // on and the offset holds the box's place in the level. For the vehicles below, the
            // offset is relative to the body.
            d.offset = {b.at, b.rotation};
            physics.addCollider({}, d);
        }
        ColliderDesc goal = ColliderDesc::box(level.goal.size * 0.5f);
        goal.offset.position = level.goal.at;
        goal.trigger = true;
        physics.addCollider({}, goal);
        for (const Vehicle& v : level.vehicles) {
            BodyDesc body;
            body.pose.position = v.at;
            body.mass = v.mass;
            const BodyId id = physics.addBody(body);
            for (const Box& b : {v.hull, v.cab}) {
                ColliderDesc d = ColliderDesc::box(b.size * 0.5f);
                d.offset.position = b.at;
                physics.addCollider(id, d);
            }
            for (std::size_t i = 0; i < v.wheels.size(); ++i) {
                const WheelId w = physics.addWheel(id, wheelOf(v, v.wheels[i]));
                physics.setMotorTorque(w, v.torque);
                physics.setSteerAngle(w, i < 2 ? v.steer : 0.0f);
            }
        }
        for (int k = 0; k < level.walkers; ++k) {
            BodyDesc body;
            body.pose = walkerPose(k, 0);
            body.mass = 120;
            body.kinematic = true;
            walkers.push_back(physics.addBody(body));
            // Takes the full height with both caps, unlike btCapsuleShape in BareScene, which
            // wants only the distance between the cap centres.
            ColliderDesc d = ColliderDesc::capsule(kWalkerRadius, kWalkerHeight);
            physics.addCollider(walkers.back(), d);
        }
        for (int i = 0; i < kWarmUpSteps; ++i) step();
    }

    // Same order as LayerScene::step: count, write the walkers' poses, then simulate, so a given
    // step number means the same walker poses in each scene.
    void step() {
        ++steps;
        for (std::size_t k = 0; k < walkers.size(); ++k)
            physics.setPose(walkers[k], walkerPose(static_cast<int>(k), steps));
        physics.step();
    }

    std::vector<BodyId> walkers;
    int steps = 0;
};

// ---- with bare Bullet ------------------------------------------------------------------------

using bench::kDynamic;
using bench::kKinematic;
using bench::kStatic;
using bench::kTrigger;
using bench::skipGhostPairs;
using bench::TouchCallback;
using bench::WheelRayCallback;

// Member order matters. The world keeps pointers to the dispatcher, broadphase, solver and
// configuration, so it is declared after them: it is built last and destroyed first.
struct BareScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btGhostPairCallback ghostPairs;
    // Owns each shape, including the compounds and their child boxes, since Bullet's objects and
    // compounds keep only raw pointers. Declared before the objects that use them, so the shapes
    // are destroyed after those objects.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    // Holds both the vehicles and the walkers. Car::body and the walkers list point into it
    // without owning; the pointers survive growth of the vector because each body has its own
    // allocation.
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btGhostObject> goal;
    struct Car {
        btRigidBody* body;
        std::vector<WheelDynamics> wheels;
    };
    std::vector<Car> cars;
    std::vector<btRigidBody*> walkers;
    int steps = 0;
    int touches = 0;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    explicit BareScene(const Level& level) {
        // Set explicitly because Bullet's default is -10, which would load the wheels differently.
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes bounding boxes of active objects only. The statics are put to
        // sleep below and never move, so they are skipped at each step.
        world.setForceUpdateAllAabbs(false);
        // Without this callback a btGhostObject's overlap list stays empty, and step() would count
        // no touches at the goal.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        dispatcher.setNearCallback(skipGhostPairs);
        // Bullet multiplies the frictions of the two touching objects, so the square root on each
        // side gives sqrt(0.6) * sqrt(0.6) = 0.6 for a contact.
        const btScalar friction = std::sqrt(btScalar(0.6));
        for (const Box& b : level.statics) {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(boxShape(b.size));
            object->setWorldTransform(btTransform(toBullet(b.rotation), toBullet(b.at)));
            object->setFriction(friction);
            object->setCollisionFlags(object->getCollisionFlags() |
                                      btCollisionObject::CF_STATIC_OBJECT);
            object->setActivationState(ISLAND_SLEEPING);
            // A pair is formed only if each side's mask accepts the other's group. Statics accept
            // dynamic bodies alone, so walkers standing on the ground and the goal overlapping the
            // ramp cost no pairs.
            world.addCollisionObject(object.get(), kStatic, kDynamic);
            statics.push_back(std::move(object));
        }
        goal = std::make_unique<btGhostObject>();
        goal->setCollisionShape(boxShape(level.goal.size));
        goal->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(level.goal.at)));
        // Vehicles and walkers pass through the goal; it only reports overlaps.
        goal->setCollisionFlags(goal->getCollisionFlags() |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
        goal->setActivationState(DISABLE_DEACTIVATION);
        world.addCollisionObject(goal.get(), kTrigger, kDynamic | kKinematic);

        for (const Vehicle& v : level.vehicles) {
            auto compound = std::make_unique<btCompoundShape>(true, 2);
            for (const Box& b : {v.hull, v.cab})
                compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBullet(b.at)),
                                        boxShape(b.size));
            btVector3 inertia;
            // Must follow the adding of both boxes, since Bullet takes a compound's inertia from
            // the bounding box of its children. For the car that is about 1.8 by 1.2 by 4.2, hull
            // and cab together.
            compound->calculateLocalInertia(v.mass, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(v.mass, nullptr, compound.get(), inertia);
            info.m_friction = friction;
            info.m_angularDamping = 0.05f;
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), toBullet(v.at));
            // The construction info already holds the raw pointer. Moving the unique_ptr leaves
            // the shape where it is, so that pointer remains valid.
            shapes.push_back(std::move(compound));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = bodies.back().get();
            // Keeps a slow or resting vehicle from falling asleep, which would drop it out of the
            // simulation and make later steps cheaper.
            body->forceActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body, kDynamic, kDynamic | kStatic | kKinematic | kTrigger);
            // The reference is good only within this pass of the loop: the next emplace_back may
            // move the cars.
            Car& car = cars.emplace_back();
            car.body = body;
            for (std::size_t i = 0; i < v.wheels.size(); ++i) {
                WheelDynamics& w = car.wheels.emplace_back(wheelOf(v, v.wheels[i]));
                w.setMotorTorque(v.torque);
                w.setSteerAngle(i < 2 ? v.steer : 0.0f);
            }
        }
        for (int k = 0; k < level.walkers; ++k) {
            // Bullet's capsule height leaves out the two caps: 3.4 - 2 * 0.8 = 1.8.
            shapes.push_back(
                std::make_unique<btCapsuleShape>(kWalkerRadius, kWalkerHeight - 2 * kWalkerRadius));
            // Mass 0 gives the body no inverse mass, so contacts with vehicles cannot push it. Its
            // motion comes only from the poses written in step().
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            info.m_friction = friction;
            info.m_startWorldTransform = toBullet(walkerPose(k, 0));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody* body = bodies.back().get();
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(DISABLE_DEACTIVATION);
            // Walkers meet vehicles and the goal, but neither the statics nor each other.
            world.addRigidBody(body, kKinematic, kDynamic | kTrigger);
            walkers.push_back(body);
        }
        for (int i = 0; i < kWarmUpSteps; ++i) step();
    }

    // Objects leave the world here, while they and the world are still alive. The members are
    // destroyed only after this body has run.
    ~BareScene() {
        world.removeCollisionObject(goal.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }

    // Makes a new shape for each call and keeps it in shapes; the caller gets a pointer it must
    // not delete.
    btCollisionShape* boxShape(Vec3 size) {
        shapes.push_back(std::make_unique<btBoxShape>(toBullet(size * 0.5f)));
        return shapes.back().get();
    }

    void step() {
        // Each walker moved, its box brought up to date for the wheels' rays: once per step.
        ++steps;
        for (std::size_t k = 0; k < walkers.size(); ++k) {
            walkers[k]->setWorldTransform(toBullet(walkerPose(static_cast<int>(k), steps)));
            // Bullet derives a kinematic body's velocity from the difference between this
            // transform and the current one. Making them equal turns the move into a jump with
            // zero velocity.
            walkers[k]->setInterpolationWorldTransform(walkers[k]->getWorldTransform());
            world.updateSingleAabb(walkers[k]);
        }
        const btScalar g = world.getGravity().length();
        for (Car& car : cars) {
            const int n = static_cast<int>(car.wheels.size());
            for (WheelDynamics& wheel : car.wheels) {
                const WheelRay ray = wheel.ray(car.body->getWorldTransform());
                WheelRayCallback hit(ray.from, ray.to, car.body);
                world.rayTest(ray.from, ray.to, hit);
                // Runs before stepSimulation so that what the wheel does to the body enters this
                // same step.
                wheel.step(car.body->getWorldTransform(), *car.body,
                           WheelContact::from(hit, nullptr), n, g, PhysicsWorld::kStep);
            }
        }
        // With zero substeps allowed, Bullet advances by exactly the given time in one step,
        // without its time accumulator or interpolation.
        world.stepSimulation(PhysicsWorld::kStep, 0, PhysicsWorld::kStep);
        // stepSimulation finds its pairs before it moves the bodies. Refreshing the boxes and
        // pairs afterwards makes the goal's overlap list match the new poses.
        world.updateAabbs();
        world.computeOverlappingPairs();
        touches = 0;
        for (int i = 0; i < goal->getNumOverlappingObjects(); ++i) {
            TouchCallback touch;
            // The overlap list only says that bounding boxes meet; this tests the actual shapes.
            // The count starts from zero at each step.
            world.contactPairTest(goal.get(), goal->getOverlappingObject(i), touch);
            touches += touch.touching;
        }
    }
};

template <class Scene>
void stepLevel(benchmark::State& state) {
    // Building and warming up happen before the loop, outside the measured time. The library may
    // call this function several times with growing iteration counts, and each call begins with a
    // new scene.
    Scene scene(makeLevel());
    // The scene is not reset between iterations, so a longer run also measures steps further along
    // the drive.
    for (auto _ : state) scene.step();
}

// Prints the ratios at the end of the run.
class RatioReporter : public bench::RatioReporter {
public:
    void Finalize() override {
        bench::RatioReporter::Finalize();
        // The last two arguments must match the names registered in main, with the measured side
        // first and the baseline second.
        printRatio("components / bare Bullet", "components", "bare");
        printRatio("PhysicsWorld alone / bare Bullet", "physics_world", "bare");
    }
};

}  // namespace
}  // namespace triform

int main(int argc, char** argv) {
    using namespace triform;
    benchmark::RegisterBenchmark("components", stepLevel<LayerScene>);
    benchmark::RegisterBenchmark("physics_world", stepLevel<WorldScene>);
    benchmark::RegisterBenchmark("bare", stepLevel<BareScene>);
    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the program with status 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
