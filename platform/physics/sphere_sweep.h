#pragma once
// Sphere sweeps through a Bullet broadphase, for PhysicsWorld: what btCollisionWorld's
// convexSweepTest does for a sphere, with the same walk, the same tests and the same answers,
// but with the closest points of a box, a sphere or a capsule worked out directly instead of by
// GJK. Every other shape (meshes, compounds holding one) goes to Bullet's own test.
//
// Bullet's sweep advances the sphere along the sweep by the gap to the shape over the speed
// towards it until the gap is under a millimetre (conservative advancement), so it stops a
// little short of the touch on curved parts. The same steps are taken here, so the sphere stops
// where Bullet's stops, to float noise. The shapes are Bullet's too: a box with its collision
// margin is a smaller box grown by the margin, so its edges are rounded by the margin; a capsule
// is a segment grown by its radius.
//
// A camera sweeps a sphere every frame, among boxes (roads, ground, rails) and the enemies'
// capsules; GJK made that sweep cost as much as a physics step.

#include <btBulletCollisionCommon.h>

namespace triform {

/// What btCollisionWorld::convexSweepTest does with a btSphereShape of `radius` from `from` to
/// `to` (world; no allowed penetration): every object of `broadphase` whose box the swept sphere's
/// box crosses and that `result` wants (needsCollision) is tested, nearer hits go to
/// result.addSingleResult with the normal in world space, and a compound's child is told in the
/// hit's LocalShapeInfo::m_triangleIndex. Stops once a hit lies at the start.
void sphereSweep(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                 btScalar radius, btCollisionWorld::ConvexResultCallback& result);

/// Whether sphereSweep() works out `shape` itself (a box, a sphere, a capsule, or a compound of
/// them, unscaled); others go to Bullet's test.
bool sweptDirectly(const btCollisionShape& shape);

}  // namespace triform
