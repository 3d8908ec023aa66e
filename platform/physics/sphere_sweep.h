#pragma once
// Sphere sweeps through a Bullet broadphase, for PhysicsWorld: btCollisionWorld's convexSweepTest
// for a sphere, with the same walk and the same answers, bit for bit, but cheaper. Bullet's test
// of each object (GJK inside conservative advancement) is the dear part, and most objects whose
// boxes the sweep crosses are missed, or met only beyond the nearest hit so far. For a box, a
// sphere, a capsule, or a compound of them, the sweep first works out directly whether the
// sphere comes near the shape (within a centimetre) before that nearest hit; only then does
// Bullet's own test run on it, so its answer is the one reported. Other shapes (meshes) always
// get Bullet's test.
//
// The shapes are Bullet's: a box with its collision margin is a smaller box grown by the margin,
// so its edges are rounded by the margin; a capsule is a segment grown by its radius.
//
// A camera sweeps a sphere every frame, among boxes (roads, ground, rails) and the enemies'
// capsules; Bullet's tests of every object made that sweep cost as much as a physics step.

#include <btBulletCollisionCommon.h>

namespace triform {

/// What btCollisionWorld::convexSweepTest does with a btSphereShape of `radius` from `from` to
/// `to` (world; no allowed penetration): every object of `broadphase` whose box the swept sphere's
/// box crosses and that `result` wants (needsCollision) is tested, nearer hits go to
/// result.addSingleResult with the normal in world space, and a compound's child is told in the
/// hit's LocalShapeInfo::m_triangleIndex. Stops once a hit lies at the start.
void sphereSweep(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                 btScalar radius, btCollisionWorld::ConvexResultCallback& result);

/// Whether sphereSweep() can tell by itself that the sphere stays clear of `shape` (a box, a
/// sphere, a capsule, or a compound of them, unscaled); others always go to Bullet's test.
bool sweptDirectly(const btCollisionShape& shape);

}  // namespace triform
