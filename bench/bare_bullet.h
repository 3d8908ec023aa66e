#pragma once
// Pieces both physics benchmarks need to build a scene with bare Bullet the way our physics
// layer builds it: the same collision groups, the same wheel ray test and the same treatment of
// trigger pairs, so that the two sides of each comparison do the same work.

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

namespace triform::bench {

// The same collision groups and world settings as the layer.
constexpr int kDynamic = 1, kStatic = 2, kKinematic = 4, kTrigger = 8;

struct WheelRayCallback : btCollisionWorld::ClosestRayResultCallback {
    WheelRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self_(self) {
        m_collisionFilterGroup = kDynamic;
        m_collisionFilterMask = kDynamic | kStatic | kKinematic;
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self_ && ClosestRayResultCallback::needsCollision(proxy);
    }

private:
    const btCollisionObject* self_;
};

// Like the layer, trigger pairs get no contact points in the step; they are tested after it.
inline void skipGhostPairs(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (btGhostObject::upcast(a) || btGhostObject::upcast(b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

struct TouchCallback : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (point.getDistance() <= 0) touching = true;
        return 0;
    }
    bool touching = false;
};

}  // namespace triform::bench
