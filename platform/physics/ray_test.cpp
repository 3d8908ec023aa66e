/*
 * Walks a broadphase along a ray and reports what the ray hits to the caller's callback. Each
 * object the walk brings is first put to the callback's filter; boxes and all-box compounds are
 * then solved here in the box's own frame, while other shapes are handed to Bullet. Both routes
 * share the callback's closest hit fraction, so a hit that lowers it narrows the tests that
 * follow.
 */
#include "platform/physics/ray_test.h"

#include <algorithm>
#include <utility>

namespace triform {

bool rayEntersBox(const btVector3& from, const btVector3& to, const btVector3& half,
                  btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = -BT_LARGE_FLOAT;
    btScalar exit = BT_LARGE_FLOAT;
    int face = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces never crosses them, so it either misses outright or
        // the axis sets no limit; skipping it also avoids a division by zero.
        if (d[i] == 0) {
            if (from[i] < -half[i] || from[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - from[i]) / d[i];
        btScalar t1 = (half[i] - from[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        // The ray is inside the box only once it is inside all three slabs, so the latest entry
        // counts. From x = -3 to 1 with half size 1, t0 = 2/4 = 0.5 and t1 = 4/4 = 1: it enters at
        // 0.5 with normal -x.
        if (t0 > enter) {
            enter = t0;
            face = i;
        }
        exit = std::min(exit, t1);
    }
    // No face is set when the ray has no length. An entry later than the earliest exit means the
    // slabs are crossed at separate times, a miss.
    if (face < 0 || !(enter > 0) || enter > exit || enter > 1) return false;
    fraction = enter;
    normal.setZero();
    normal[face] = d[face] > 0 ? -1 : 1;
    return true;
}

namespace {

// A compound made of boxes only, which RayWalk tests child by child.
bool allBoxes(const btCompoundShape& compound) {
    // A nested compound counts as not a box, which sends the whole object to Bullet.
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (compound.getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    return true;
}

// The broadphase's walk along the ray: each object whose box the ray crosses comes to process().
class RayWalk : public btBroadphaseRayCallback {
public:
    RayWalk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& hit)
        : from_(from), to_(to), hit_(hit) {
        fromPose_.setIdentity();
        fromPose_.setOrigin(from);
        toPose_.setIdentity();
        toPose_.setOrigin(to);
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1 : 0;
        }
        m_lambda_max = dir.dot(to - from);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (hit_.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!hit_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            testBox(*object, static_cast<const btBoxShape&>(*shape), pose, nullptr);
        } else if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE &&
                   allBoxes(static_cast<const btCompoundShape&>(*shape))) {
            const auto& compound = static_cast<const btCompoundShape&>(*shape);
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                // Lives for this one iteration, and the result only points to it, so a callback
                // must copy the index to keep it.
                btCollisionWorld::LocalShapeInfo part{-1, i};
                testBox(*object, static_cast<const btBoxShape&>(*compound.getChildShape(i)),
                        pose * compound.getChildTransform(i), &part);
            }
        } else {
            btCollisionWorld::rayTestSingle(fromPose_, toPose_, object, shape, pose, hit_);
        }
        return true;
    }

private:
    void testBox(const btCollisionObject& object, const btBoxShape& box, const btTransform& pose,
                 btCollisionWorld::LocalShapeInfo* part) {
        // A rigid move keeps ratios along the ray, so the fraction found in the box's frame holds
        // in the world too.
        const btTransform inverse = pose.inverse();
        btScalar fraction = 0;
        btVector3 normal;
        if (!rayEntersBox(inverse * from_, inverse * to_, box.getHalfExtentsWithMargin(), fraction,
                          normal) ||
            fraction >= hit_.m_closestHitFraction)
            return;
        btCollisionWorld::LocalRayResult result(&object, part, pose.getBasis() * normal, fraction);
        hit_.addSingleResult(result, true);
    }

    btVector3 from_, to_;
    btTransform fromPose_, toPose_;
    btCollisionWorld::RayResultCallback& hit_;
};

}  // namespace

void rayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result) {
    RayWalk walk(from, to, result);
    broadphase.rayTest(from, to, walk);
}

}  // namespace triform
