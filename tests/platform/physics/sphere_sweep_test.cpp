// Sphere sweeps against Bullet's own convexSweepTest, in the same worlds: random sweeps among
// turned boxes, capsules, spheres and compounds must touch the same object (and compound child)
// at the same distance, bit for bit. An object let go that Bullet's test would have met shows.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "platform/physics/sphere_sweep.h"

namespace triform {
namespace {

// The nearest hit, with the compound child it was.
struct Nearest : btCollisionWorld::ClosestConvexResultCallback {
    Nearest(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
    // The base class accepts a result only when it is no farther than the closest so far, so the
    // last part written belongs to the hit that is kept. Bullet passes no shape info for a plain
    // convex shape, which gives -1; for a compound the triangle index carries the child's index.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorld) override {
        part = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorld);
    }
    int part = -1;
};

// The compound and mesh kinds are assembled in shapeOf; the others come from convexOf, where box
// is the default branch.
enum class Kind { box, thinBox, capsule, sphere, compound, mesh };

struct SweepCase {
    const char* what;
    Kind kind;
    // When false the objects keep the identity rotation, though the parts of a compound would
    // still have their own turns.
    bool turned;  // objects at random rotations
    float out;    // how far from the origin it all lies along x (the levels reach 2,500)

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.what; }
};

// A Bullet collision world with a dozen objects of one kind scattered in a 20-unit cube.
class Scatter {
public:
    // The generator is shared with the caller and keeps advancing, so successive worlds differ
    // while the fixed seed keeps a run repeatable. One more or one fewer draw here changes every
    // later object and sweep.
    Scatter(const SweepCase& c, std::mt19937& random) {
        std::uniform_real_distribution<float> place(-10, 10), size(0.2f, 3), unit(-1, 1);
        for (int i = 0; i < 12; ++i) {
            shapes_.push_back(shapeOf(c.kind, size, random));
            auto object = std::make_unique<btCollisionObject>();
            btTransform pose;
            pose.setIdentity();
            pose.setOrigin(btVector3(c.out + place(random), place(random), place(random)));
            centres.push_back(pose.getOrigin());
            if (c.turned) {
                // The last component lies between 0.5 and 2.5, so the quaternion can't have zero
                // length and normalizing it is well defined.
                btQuaternion q(unit(random), unit(random), unit(random), unit(random) + 1.5f);
                pose.setRotation(q.normalized());
            }
            object->setWorldTransform(pose);
            // Bullet stores the bare pointer. The shape stays at its address when shapes_ grows,
            // since only the owning pointers move.
            object->setCollisionShape(shapes_.back().get());
            world.addCollisionObject(object.get());
            objects_.push_back(std::move(object));
        }
        // sphereSweep is given the broadphase alone, so the bounding boxes held there have to
        // match the poses set above.
        world.updateAabbs();
    }
    // Members die in reverse order, objects_ before world, and Bullet's world destructor still
    // visits the objects registered with it. Taking them out first keeps it from touching freed
    // ones.
    ~Scatter() {
        for (auto& o : objects_) world.removeCollisionObject(o.get());
    }
    // The world holds the addresses of the dispatcher and broadphase beside it, so a Scatter has
    // to stay where it was built.
    Scatter(const Scatter&) = delete;
    Scatter& operator=(const Scatter&) = delete;

    // Declaration order matters: the dispatcher is built from the configuration, and the world
    // from all three, so the world must come last here and be destroyed before them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<btVector3> centres;

private:
    std::unique_ptr<btCollisionShape> convexOf(Kind kind,
                                               std::uniform_real_distribution<float>& size,
                                               std::mt19937& random) {
        switch (kind) {
            case Kind::thinBox:  // thinner than the margin: Bullet shrinks the margin
                // With sizes from 0.2 to 3 the half thickness runs from 0.014 (0.01 + 0.02 * 0.2)
                // to 0.07.
                return std::make_unique<btBoxShape>(
                    btVector3(size(random), 0.01f + 0.02f * size(random), size(random)));
            case Kind::capsule: {
                const float radius = 0.25f * size(random);
                // Picks the capsule's long axis: x, y or z. The second constructor argument is the
                // distance between the cap centres, so the total length is that plus twice the
                // radius.
                switch (random() % 3) {
                    case 0:
                        return std::make_unique<btCapsuleShapeX>(radius, size(random));
                    case 1:
                        return std::make_unique<btCapsuleShape>(radius, size(random));
                    default:
                        return std::make_unique<btCapsuleShapeZ>(radius, size(random));
                }
            }
            case Kind::sphere:
                return std::make_unique<btSphereShape>(0.5f * size(random));
            default:
                return std::make_unique<btBoxShape>(
                    btVector3(size(random), size(random), size(random)));
        }
    }

    std::unique_ptr<btCollisionShape> shapeOf(Kind kind,
                                              std::uniform_real_distribution<float>& size,
                                              std::mt19937& random) {
        if (kind == Kind::mesh) {
            // Not worked out directly: Bullet's own test runs.
            auto mesh = std::make_unique<btTriangleMesh>();
            const float s = size(random);
            mesh->addTriangle(btVector3(-s, 0, -s), btVector3(s, 0, -s), btVector3(0, s, s));
            mesh->addTriangle(btVector3(-s, 0, -s), btVector3(0, s, s), btVector3(-s, s, s));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            // The shape refers to the triangle data without owning it, so the mesh is kept here
            // for as long as the Scatter lives.
            meshes_.push_back(std::move(mesh));
            return shape;
        }
        if (kind != Kind::compound) return convexOf(kind, size, random);
        // A box, a capsule and a sphere side by side, as an enemy's or a car's body holds them.
        auto compound = std::make_unique<btCompoundShape>(true, 3);
        const Kind parts[] = {Kind::box, Kind::capsule, Kind::sphere};
        for (int i = 0; i < 3; ++i) {
            // A compound doesn't own its children, so children_ does. They are added in the order
            // of parts, which makes the child index compared in the test 0 for the box, 1 for the
            // capsule and 2 for the sphere.
            children_.push_back(convexOf(parts[i], size, random));
            btTransform offset;
            offset.setIdentity();
            // The parts sit at x = -2, 0 and 2, turned by 0, 0.4 and 0.8 radians about y.
            offset.setOrigin(btVector3(2.0f * static_cast<float>(i) - 2, 0.5f, 0));
            offset.setRotation(btQuaternion(btVector3(0, 1, 0), 0.4f * static_cast<float>(i)));
            compound->addChildShape(offset, children_.back().get());
        }
        return compound;
    }

    std::vector<std::unique_ptr<btCollisionShape>> shapes_, children_;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

class SphereSweepTest : public ::testing::TestWithParam<SweepCase> {};

// Runs up to 2,000 sweeps per case, 400 in each of five worlds, and gives each one to both
// implementations with separate callbacks. Bullet's answer is the reference.
TEST_P(SphereSweepTest, TouchesWhatBulletsSweepTouches) {
    const SweepCase& c = GetParam();
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> place(-12, 12), unit(-1, 1), radius(0.05f, 1.0f);
    int hits = 0, starts = 0;
    for (int world = 0; world < 5; ++world) {
        Scatter scatter(c, random);
        for (int i = 0; i < 400; ++i) {
            const btVector3 from(c.out + place(random), place(random), place(random));
            btVector3 dir(unit(random), unit(random), unit(random));
            if (i % 2 == 1) {
                // Every other sweep passes an object's centre by up to 3 units, grazing it often.
                const btVector3 past(unit(random), unit(random), unit(random));
                dir = scatter.centres[static_cast<std::size_t>(i) % scatter.centres.size()] +
                      past * 3 - from;
            }
            // A direction this short can't be normalized reliably, so the sweep is skipped.
            if (dir.length2() < 1e-4f) continue;
            dir.normalize();
            // The sweep is 2 to 42 units long: a draw of -1 gives 2, a draw of 0 gives 22.
            const btVector3 to = from + dir * (2 + 20 * (unit(random) + 1));
            const float r = radius(random);

            btSphereShape sphere(r);
            btTransform start, end;
            start.setIdentity();
            end.setIdentity();
            start.setOrigin(from);
            end.setOrigin(to);
            Nearest bullet(from, to), ours(from, to);
            scatter.world.convexSweepTest(&sphere, start, end, bullet);
            sphereSweep(scatter.broadphase, from, to, r, ours);

            SCOPED_TRACE(testing::Message() << "world " << world << ", sweep " << i);
            // A disagreement here ends the case, because without a hit on both sides the fields
            // compared below mean nothing.
            ASSERT_EQ(ours.hasHit(), bullet.hasHit());
            if (!bullet.hasHit()) continue;
            ++hits;
            // A fraction of zero means the sphere already touched the object where it started.
            if (bullet.m_closestHitFraction == 0) ++starts;
            EXPECT_EQ(ours.m_hitCollisionObject, bullet.m_hitCollisionObject);
            EXPECT_EQ(ours.part, bullet.part);
            // Compared exactly, without a tolerance: a different order of float operations is
            // enough to fail.
            EXPECT_EQ(ours.m_closestHitFraction, bullet.m_closestHitFraction);
            EXPECT_EQ(ours.m_hitPointWorld, bullet.m_hitPointWorld);
            EXPECT_EQ(ours.m_hitNormalWorld, bullet.m_hitNormalWorld);
        }
    }
    // Enough of the sweeps touch something, some of them from the start, for the table to say
    // something.
    EXPECT_GT(hits, 80);
    EXPECT_GT(starts, 0);
}

// At 2,500 units neighbouring floats are about 0.00024 apart, against about 0.000001 near 10, so
// the far cases show rounding differences that the ones at the origin may hide.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SphereSweepTest,
    ::testing::Values(SweepCase{"boxes", Kind::box, false, 0},
                      SweepCase{"turned boxes", Kind::box, true, 0},
                      SweepCase{"turned boxes thinner than the margin", Kind::thinBox, true, 0},
                      SweepCase{"capsules", Kind::capsule, false, 0},
                      SweepCase{"turned capsules", Kind::capsule, true, 0},
                      SweepCase{"spheres", Kind::sphere, false, 0},
                      SweepCase{"turned compounds", Kind::compound, true, 0},
                      SweepCase{"turned compounds 2,500 units out", Kind::compound, true, 2500},
                      SweepCase{"turned boxes 2,500 units out", Kind::box, true, 2500},
                      SweepCase{"meshes, through Bullet's own test", Kind::mesh, true, 0}));

// Pins down which shapes sweptDirectly accepts, since the comparison above would also pass for a
// shape left to Bullet's own test.
TEST(SphereSweep, LooksAtTheGameShapesItself) {
    btBoxShape box(btVector3(1, 2, 3));
    btCapsuleShape capsule(0.5f, 1);
    btSphereShape sphere(1);
    EXPECT_TRUE(sweptDirectly(box));
    EXPECT_TRUE(sweptDirectly(capsule));
    EXPECT_TRUE(sweptDirectly(sphere));
    btCompoundShape compound;
    compound.addChildShape(btTransform::getIdentity(), &box);
    compound.addChildShape(btTransform::getIdentity(), &capsule);
    EXPECT_TRUE(sweptDirectly(compound));
    btCylinderShape cylinder(btVector3(1, 1, 1));
    EXPECT_FALSE(sweptDirectly(cylinder));
    // One child of another kind is enough to turn the answer for the whole compound, even though
    // the box and capsule are still in it.
    compound.addChildShape(btTransform::getIdentity(), &cylinder);
    EXPECT_FALSE(sweptDirectly(compound));
    btSphereShape scaled(1);
    // Even a uniform scale, which leaves a sphere a sphere, makes the answer false.
    scaled.setLocalScaling(btVector3(2, 2, 2));
    EXPECT_FALSE(sweptDirectly(scaled));
}

}  // namespace
}  // namespace triform
