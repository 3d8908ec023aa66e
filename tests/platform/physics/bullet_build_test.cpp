// The Bullet build we link must match the headers we compile against: Debian ships single- and
// double-precision libraries side by side, and a mix-up shows only as garbage at run time.

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(BulletBuild, HeadersAreSinglePrecision) {
    static_assert(sizeof(btScalar) == sizeof(float));
#ifdef BT_USE_DOUBLE_PRECISION
    FAIL() << "compiled with BT_USE_DOUBLE_PRECISION";
#endif
}

TEST(BulletBuild, LibraryAgreesWithTheHeadersOnObjectLayout) {
    // The box's constructor runs in the library, its accessors inline from our headers; a body
    // falling in a world runs the library's solver on our layout of it.
    const btBoxShape box(btVector3(1, 2, 3));
    const btVector3 half = box.getHalfExtentsWithMargin();
    EXPECT_FLOAT_EQ(half.x(), 1);
    EXPECT_FLOAT_EQ(half.y(), 2);
    EXPECT_FLOAT_EQ(half.z(), 3);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, -10, 0));
    btSphereShape sphere(0.5f);
    btVector3 inertia;
    sphere.calculateLocalInertia(2, inertia);
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(2, nullptr, &sphere, inertia));
    world.addRigidBody(&body);
    for (int i = 0; i < 50; ++i) world.stepSimulation(0.02f, 0, 0.02f);
    world.removeRigidBody(&body);
    // Semi-implicit Euler: after n steps of dt, v = g n dt and y = g dt² n (n + 1) / 2.
    EXPECT_NEAR(body.getLinearVelocity().y(), -10.0f, 1e-4f);
    EXPECT_NEAR(body.getWorldTransform().getOrigin().y(), -10.0f * 0.0004f * 50 * 51 / 2, 1e-3f);
}

}  // namespace
