// The cost of one physics step of a level-like world: a triangle-mesh road ground, ramps,
// crates and three four-wheeled cars driving in circles, through PhysicsWorld and through the
// same scene built with bare Bullet calls (same world setup, same wheel model, same ray casts),
// with and without trigger volumes on the cars' paths. The run ends with the ratio
// layer / bare Bullet for each pair; the goal is 1.1 or less.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_bullet.h"
#include "bench/ratio_reporter.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/wheel_dynamics.h"

namespace triform {
namespace {

// Both scenes are built from the same Level and warmed up in their constructors, so the timed loop
// in stepLevel holds only step() and the reading of events(). LayerScene hands the work to
// PhysicsWorld, while BareScene owns the Bullet objects and makes the ray casts, wheel steps,
// simulation step and trigger tests itself. The benchmark argument, 0 or 1, chooses whether the
// level has triggers and also ends the names that RatioReporter pairs up.
constexpr float kStep = PhysicsWorld::kStep;
constexpr int kWarmUpSteps = 150;  // cars up to speed, crates asleep

// ---- the level, as plain data both builders read ---------------------------------------------

struct Level {
    std::vector<Vec3> groundVertices;
    std::vector<std::uint32_t> groundIndices;
    std::vector<Pose> ramps;  // boxes of kRampHalf
    std::vector<Vec3> crates;
    std::vector<Vec3> cars;
    std::vector<Vec3> triggers;  // spheres of kTriggerRadius
};

// Half extents, as Bullet's box shape takes them: the ramp is 6 x 0.6 x 10 in full.
const Vec3 kRampHalf{3, 0.3f, 5};
const Vec3 kCrateHalf{0.5f, 0.5f, 0.5f};
const Vec3 kChassisHalf{1, 0.5f, 2};
constexpr float kCarMass = 1200;
constexpr float kCrateMass = 40;
constexpr float kTriggerRadius = 2;
// The two mounts at z = 1.4 come first because both builders steer the wheels with index 0 and 1.
const Vec3 kMounts[4] = {
    {-0.9f, -0.2f, 1.4f}, {0.9f, -0.2f, 1.4f}, {-0.9f, -0.2f, -1.4f}, {0.9f, -0.2f, -1.4f}};
constexpr float kTorque = 300;
constexpr float kSteer = 15;

// Both scenes take their wheels from here, so a changed spring or friction value reaches the two
// sides together and the ratio still compares like with like.
WheelSettings carWheel(Vec3 mount) {
    WheelSettings w;
    w.mount.position = mount;
    w.radius = 0.6f;
    w.suspensionDistance = 0.35f;
    w.suspensionSpring = {1800, 24000, 0.5f};
    w.forwardFriction = {0.4f, 1, 0.8f, 0.5f, 1};
    w.sidewaysFriction = {0.2f, 1, 0.5f, 0.75f, 1};
    return w;
}

Level makeLevel(bool withTriggers) {
    Level level;
    // A 200 x 200 road ground of 40 x 40 quads, gently rolling.
    constexpr int kCells = 40;
    constexpr float kSize = 200;
    // Both loops include kCells: 40 quads need 41 vertices per row, 41 x 41 = 1681 in all.
    for (int z = 0; z <= kCells; ++z) {
        for (int x = 0; x <= kCells; ++x) {
            // kSize is a float, so nothing here is an integer division: x = 1 gives -100 + 200 /
            // 40 = -95.
            const float px = -kSize / 2 + kSize * x / kCells;
            const float pz = -kSize / 2 + kSize * z / kCells;
            // The remainder gives heights of 0, 0.02 and 0.04, and neighbours along either axis
            // differ in height.
            level.groundVertices.push_back({px, 0.02f * ((x + z) % 3), pz});
        }
    }
    for (std::uint32_t z = 0; z < kCells; ++z) {
        for (std::uint32_t x = 0; x < kCells; ++x) {
            // A row holds kCells + 1 vertices, so the first quad has a = 0, b = 1, c = 41, d = 42
            // and yields the triangles (0, 41, 1) and (1, 41, 42). Both are wound so that their
            // right-hand normal points up.
            const std::uint32_t a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            level.groundIndices.insert(level.groundIndices.end(), {a, c, b, b, c, d});
        }
    }
    level.ramps = {{{60, 0.5f, 60}, Quat::euler(-12, 0, 0)},
                   {{-60, 0.5f, 60}, Quat::euler(-12, 90, 0)},
                   {{0, 0.5f, -70}, Quat::euler(-12, 180, 0)}};
    // The crates are 1 wide and 2 apart, from x = -70 to -56. A centre at 0.55 puts their
    // undersides at 0.05, just above the ground's highest vertices at 0.04, so none starts inside
    // the mesh.
    for (int i = 0; i < 8; ++i) level.crates.push_back({-70.0f + 2.0f * i, 0.55f, -40});
    level.cars = {{-40, 1.0f, 0}, {0, 1.0f, 0}, {40, 1.0f, 0}};
    if (withTriggers) {
        // For the car at (-40, 1, 0) the circle's centre is (-30, 1, 0): the triggers at (-30, 1,
        // 10) and (-20, 1, 0) are 10 away from it, the one at (-40, 1, 30) about 32.
        for (const Vec3& car : level.cars) {
            // On each car's circle (radius about 10 to its right) and one off it.
            level.triggers.push_back(car + Vec3{10, 0, 10});
            level.triggers.push_back(car + Vec3{20, 0, 0});
            level.triggers.push_back(car + Vec3{0, 0, 30});
        }
    }
    return level;
}

// ---- through the layer -----------------------------------------------------------------------

struct LayerScene {
    PhysicsWorld world;
    std::vector<BodyId> cars;

    explicit LayerScene(const Level& level) {
        // The empty BodyId ties the collider to no body, so its offset is its pose in the world;
        // the ramps and triggers below rely on the same.
        world.addCollider({}, ColliderDesc::mesh(level.groundVertices, level.groundIndices));
        for (const Pose& ramp : level.ramps) {
            ColliderDesc box = ColliderDesc::box(kRampHalf);
            box.offset = ramp;
            world.addCollider({}, box);
        }
        for (const Vec3& at : level.crates) {
            BodyDesc crate;
            crate.pose.position = at;
            crate.mass = kCrateMass;
            world.addCollider(world.addBody(crate), ColliderDesc::box(kCrateHalf));
        }
        for (const Vec3& at : level.cars) {
            BodyDesc car;
            car.pose.position = at;
            car.mass = kCarMass;
            const BodyId body = world.addBody(car);
            world.addCollider(body, ColliderDesc::box(kChassisHalf));
            for (int i = 0; i < 4; ++i) {
                const WheelId wheel = world.addWheel(body, carWheel(kMounts[i]));
                world.setMotorTorque(wheel, kTorque);
                world.setSteerAngle(wheel, i < 2 ? kSteer : 0.0f);
            }
            cars.push_back(body);
        }
        for (const Vec3& at : level.triggers) {
            ColliderDesc trigger = ColliderDesc::sphere(kTriggerRadius);
            trigger.offset.position = at;
            trigger.trigger = true;
            world.addCollider({}, trigger);
        }
        for (int i = 0; i < kWarmUpSteps; ++i) world.step();
    }

    void step() { world.step(); }
    std::size_t events() const { return world.triggerEvents().size(); }
};

// ---- with bare Bullet ------------------------------------------------------------------------

using bench::kDynamic;
using bench::kStatic;
using bench::kTrigger;
using bench::skipGhostPairs;
using bench::TouchCallback;
using bench::WheelRayCallback;

// The world keeps raw pointers to the dispatcher, broadphase, solver and collision objects, so it
// is declared last: it is then built after them and destroyed before them.
struct BareScene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btGhostPairCallback ghostPairs;
    // btTriangleIndexVertexArray reads these two arrays in place and makes no copy. They must be
    // filled before it is built and must not be resized afterwards.
    std::vector<btScalar> groundVertices;
    std::vector<int> groundIndices;
    std::unique_ptr<btTriangleIndexVertexArray> groundData;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btGhostObject>> ghosts;
    struct Car {
        // Borrowed from bodies, whose unique_ptrs keep the address stable while the vector grows.
        btRigidBody* body;
        WheelDynamics wheels[4];
    };
    std::vector<Car> cars;
    int touches = 0;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    explicit BareScene(const Level& level) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes the bounds of active objects only, which leaves out the statics
        // and the sleeping crates.
        world.setForceUpdateAllAabbs(false);
        // Bullet fills a ghost object's overlap list through this callback; without it the list
        // stays empty and step() would count no touches.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostPairs);
        dispatcher.setNearCallback(skipGhostPairs);
        // Bullet multiplies the friction of the two touching objects, so the root on each gives
        // the pair 0.6: about 0.775 x 0.775.
        const btScalar friction = std::sqrt(btScalar(0.6));

        for (const Vec3& v : level.groundVertices) {
            groundVertices.insert(groundVertices.end(), {v.x, v.y, v.z});
        }
        groundIndices.assign(level.groundIndices.begin(), level.groundIndices.end());
        // The strides are in bytes, three ints per triangle and three scalars per vertex. The 40 x
        // 40 quads make 3200 triangles.
        groundData = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(groundIndices.size() / 3), groundIndices.data(),
            static_cast<int>(3 * sizeof(int)), static_cast<int>(level.groundVertices.size()),
            groundVertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        addStatic(std::make_unique<btBvhTriangleMeshShape>(groundData.get(), true),
                  btTransform::getIdentity(), friction);
        for (const Pose& ramp : level.ramps) {
            addStatic(std::make_unique<btBoxShape>(toBullet(kRampHalf)), toBullet(ramp), friction);
        }
        // One shape serves all the crates, since Bullet lets bodies share a shape; the chassis and
        // the triggers do likewise.
        shapes.push_back(std::make_unique<btBoxShape>(toBullet(kCrateHalf)));
        btCollisionShape* crateShape = shapes.back().get();
        for (const Vec3& at : level.crates) {
            addBody(crateShape, kCrateMass, btTransform(btQuaternion::getIdentity(), toBullet(at)),
                    friction);
        }
        shapes.push_back(std::make_unique<btBoxShape>(toBullet(kChassisHalf)));
        btCollisionShape* chassisShape = shapes.back().get();
        for (const Vec3& at : level.cars) {
            btRigidBody* body =
                addBody(chassisShape, kCarMass,
                        btTransform(btQuaternion::getIdentity(), toBullet(at)), friction);
            // A car that fell asleep would no longer be moved by its wheels, because applying a
            // force does not wake a Bullet body.
            body->forceActivationState(DISABLE_DEACTIVATION);
            Car& car = cars.emplace_back();
            car.body = body;
            for (int i = 0; i < 4; ++i) {
                car.wheels[i].setSettings(carWheel(kMounts[i]));
                car.wheels[i].setMotorTorque(kTorque);
                car.wheels[i].setSteerAngle(i < 2 ? kSteer : 0.0f);
            }
        }
        // The loop below takes this shape with shapes.back(), so nothing else may be added to
        // shapes until it ends.
        shapes.push_back(std::make_unique<btSphereShape>(kTriggerRadius));
        for (const Vec3& at : level.triggers) {
            auto ghost = std::make_unique<btGhostObject>();
            ghost->setCollisionShape(shapes.back().get());
            ghost->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBullet(at)));
            // The ghost still reports overlaps, but the solver does not push bodies out of it.
            ghost->setCollisionFlags(ghost->getCollisionFlags() |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
            ghost->setActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(ghost.get(), kTrigger, kDynamic);
            ghosts.push_back(std::move(ghost));
        }
        for (int i = 0; i < kWarmUpSteps; ++i) step();
    }

    // Takes the objects out while they and the world are all alive. Bullet expects a ghost's
    // overlap list to be empty when the ghost is destroyed, and removal is what empties it.
    ~BareScene() {
        for (auto& g : ghosts) world.removeCollisionObject(g.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }

    // Bullet does not own the shape or the object, so both end up in the vectors here. Moving a
    // unique_ptr leaves the pointee where it is, so the pointers already given to Bullet stay
    // valid.
    void addStatic(std::unique_ptr<btCollisionShape> shape, const btTransform& at,
                   btScalar friction) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape.get());
        object->setWorldTransform(at);
        object->setFriction(friction);
        object->setCollisionFlags(object->getCollisionFlags() |
                                  btCollisionObject::CF_STATIC_OBJECT);
        // Marks the object as inactive, so the bounds update of each step passes over it. Its
        // bounds are those computed on adding it to the world, which is why the transform is set
        // before that.
        object->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(object.get(), kStatic, kDynamic);
        shapes.push_back(std::move(shape));
        statics.push_back(std::move(object));
    }

    btRigidBody* addBody(btCollisionShape* shape, btScalar mass, const btTransform& at,
                         btScalar friction) {
        btVector3 inertia;
        // A crate of mass 40 with edges of 1 gets 40 / 12 x (1 + 1), about 6.67, on each axis.
        shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = friction;
        info.m_startWorldTransform = at;
        info.m_angularDamping = 0.05f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        // Bullet pairs two objects only if each one's mask holds the other's group. Bodies must
        // therefore accept kTrigger here, while statics and ghosts accept only kDynamic and so
        // never pair with each other.
        world.addRigidBody(bodies.back().get(), kDynamic, kDynamic | kStatic | kTrigger);
        return bodies.back().get();
    }

    void step() {
        const btScalar g = world.getGravity().length();
        // The wheels work from the pose the last step left and act on the body before
        // stepSimulation, so that their effect is part of this step.
        for (Car& car : cars) {
            for (WheelDynamics& wheel : car.wheels) {
                const WheelRay ray = wheel.ray(car.body->getWorldTransform());
                WheelRayCallback hit(ray.from, ray.to, car.body);
                world.rayTest(ray.from, ray.to, hit);
                const WheelContact contact = WheelContact::from(hit, nullptr);
                wheel.step(car.body->getWorldTransform(), *car.body, contact, 4, g, kStep);
            }
        }
        // With zero substeps Bullet makes one step of exactly the time given, with no accumulated
        // remainder and no interpolation.
        world.stepSimulation(kStep, 0, kStep);
        // Without triggers the second broadphase pass below would be pure extra cost in the bare/0
        // timing; touches then keeps its initial 0.
        if (ghosts.empty()) return;
        // stepSimulation looks for collisions before it moves the bodies, so bounds and pairs are
        // brought up to the new poses before the touch tests.
        world.updateAabbs();
        world.computeOverlappingPairs();
        touches = 0;
        for (auto& ghost : ghosts) {
            // This list comes from bounding boxes alone; contactPairTest then tests the real
            // shapes.
            for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
                TouchCallback touch;
                world.contactPairTest(ghost.get(), ghost->getOverlappingObject(i), touch);
                touches += touch.touching;
            }
        }
    }
    std::size_t events() const { return static_cast<std::size_t>(touches); }
};

// Building and warming up the scene stays outside the timed loop. The library may call this
// several times with growing iteration counts, and each call starts from a fresh scene. The
// counter is a plain average: 3000 events over 1000 iterations show as 3.
template <class Scene>
void stepLevel(benchmark::State& state) {
    Scene scene(makeLevel(state.range(0) != 0));
    std::size_t events = 0;
    for (auto _ : state) {
        scene.step();
        events += scene.events();
    }
    state.counters["trigger_pairs_per_step"] =
        benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}

// Prints the ratios at the end of the run.
class RatioReporter : public bench::RatioReporter {
public:
    void Finalize() override {
        bench::RatioReporter::Finalize();
        // The names are the registered ones plus the argument, "layer" with Arg(0) being
        // "layer/0", so they must change together with the registrations in main.
        printRatio("layer / bare Bullet, without triggers", "layer/0", "bare/0");
        printRatio("layer / bare Bullet, with triggers", "layer/1", "bare/1");
    }
};

}  // namespace
}  // namespace triform

int main(int argc, char** argv) {
    using namespace triform;
    for (int triggers : {0, 1}) {
        benchmark::RegisterBenchmark("layer", stepLevel<LayerScene>)->Arg(triggers);
        benchmark::RegisterBenchmark("bare", stepLevel<BareScene>)->Arg(triggers);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
