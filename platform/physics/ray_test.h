#pragma once
// Ray tests through a Bullet broadphase, for PhysicsWorld. Boxes, alone or in a compound made
// of boxes only, are met by an exact slab test; every other shape goes to Bullet's own test.
// Most of what rays meet in the game is boxes (roads, ground, gates, walls), and Bullet's
// convex cast made up a third of a driving frame: the wheels cast a ray each, every step.

#include <btBulletCollisionCommon.h>

namespace triform {

/// Where the ray from `from` to `to`, both in a box's own frame, enters the box of half size
/// `half` centred there: `fraction` along the ray (0 at `from`, 1 at `to`) and the entry face's
/// outward `normal` (box frame). False when the ray misses the box, ends short of it, or starts
/// inside or on it: Bullet's own tests report such a ray at its very start, which a solid ray
/// test then ignores.
bool rayEntersBox(const btVector3& from, const btVector3& to, const btVector3& half,
                  btScalar& fraction, btVector3& normal);

/// What btCollisionWorld::rayTest does, from `from` to `to` (world): every object of
/// `broadphase` whose box the ray crosses and that `result` wants (needsCollision) is tested,
/// and its hits go to result.addSingleResult with the normal in world space; a compound's child
/// is told in the hit's LocalShapeInfo::m_triangleIndex. Stops once a hit lies at the start.
void rayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result);

}  // namespace triform
