#include "platform/physics/sphere_sweep.h"

#include <algorithm>
#include <cmath>

namespace triform {

namespace {

// Bullet's conservative advancement stops within this gap of the shape
// (btContinuousConvexCollision).
constexpr btScalar kTouchGap = 0.001f;
// What a shape is grown by before it is let go: a centimetre, forty times a float's step at the
// level's farthest coordinates (2,500 units out).
constexpr btScalar kSlack = 0.01f;
// Steps before a sweep counts as near enough for Bullet's test.
constexpr int kMaxSteps = 16;

bool unscaled(const btCollisionShape& shape) {
    return shape.getLocalScaling() == btVector3(1, 1, 1);
}

bool convexDirectly(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
        case SPHERE_SHAPE_PROXYTYPE:
            return unscaled(shape);
        case CAPSULE_SHAPE_PROXYTYPE:
            return unscaled(shape) &&
                   static_cast<const btCapsuleShape&>(shape).getRadius() == shape.getMargin();
        default:
            return false;
    }
}

// A shape as Bullet's closest-point search sees it, in its own frame: a core (a point, a segment
// along one axis, or a box) grown by `margin`.
struct Core {
    enum class Kind { point, segment, box };
    Kind kind = Kind::point;
    int axis = 1;             // segment: the axis it lies along
    btVector3 half{0, 0, 0};  // segment: half length in half[axis]; box: half size
    btScalar margin = 0;

    explicit Core(const btCollisionShape& shape) {
        switch (shape.getShapeType()) {
            case BOX_SHAPE_PROXYTYPE: {
                const auto& box = static_cast<const btBoxShape&>(shape);
                kind = Kind::box;
                half = box.getHalfExtentsWithoutMargin();
                margin = box.getMargin();
                break;
            }
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto& capsule = static_cast<const btCapsuleShape&>(shape);
                kind = Kind::segment;
                axis = capsule.getUpAxis();
                half[axis] = capsule.getHalfHeight();
                margin = capsule.getRadius();
                break;
            }
            default:  // a sphere
                margin = shape.getMargin();
                break;
        }
    }
};

// The gap between a grown shape and a sphere of `radius` at `p` (shape frame; negative when they
// overlap), and the normal from the shape towards the sphere.
struct Closest {
    btScalar gap = 0;
    btVector3 normal{0, 0, 0};
};

Closest closestTo(const Core& core, const btVector3& p, btScalar radius, const btVector3& dir) {
    btVector3 q(0, 0, 0);  // nearest point of the core
    if (core.kind == Core::Kind::box) {
        for (int i = 0; i < 3; ++i) q[i] = std::clamp(p[i], -core.half[i], core.half[i]);
    } else if (core.kind == Core::Kind::segment) {
        q[core.axis] = std::clamp(p[core.axis], -core.half[core.axis], core.half[core.axis]);
    }
    const btVector3 away = p - q;
    const btScalar reach = radius + core.margin;
    Closest c;
    const btScalar d = away.length();
    if (d > 0) {
        c.normal = away / d;
        c.gap = d - reach;
    } else {
        // The centre on or in the core: it overlaps already.
        c.normal = -dir;
        c.gap = -reach;
    }
    return c;
}

// Whether a sphere of `radius` moving from `p0` by `move` (shape frame) may come within
// kTouchGap of a still shape before `before` (a fraction of the move), so that Bullet's test
// could report a touch there. The gap between two convex shapes, one moving in a straight line,
// is a convex function of the time: it lies above its tangent, so a step by the gap over the
// closing speed never passes the first time it reaches zero, and a gap that does not close
// never will. The steps are taken against the sphere grown by kSlack, far more than float noise
// at the level's coordinates, so a sphere that Bullet sees touching is never let go.
bool mayComeNear(const Core& core, const btVector3& p0, const btVector3& move, btScalar radius,
                 btScalar before) {
    const btScalar length = move.length();
    if (length == 0) return false;  // Bullet's test reports nothing either
    const btVector3 dir = move / length;
    const btScalar reach = radius + kTouchGap + kSlack;
    btScalar lambda = 0;
    for (int steps = 0; steps < kMaxSteps; ++steps) {
        const Closest c = closestTo(core, p0 + move * lambda, reach, dir);
        if (c.gap <= kTouchGap) return true;
        const btScalar closing = -move.dot(c.normal);
        if (closing <= 0) return false;  // the gap only grows from here
        lambda += c.gap / closing;
        if (lambda >= before) return false;
    }
    return true;
}

// The broadphase's walk along the sweep, as btCollisionWorld's sweep callback does it.
class SweepWalk : public btBroadphaseRayCallback {
public:
    SweepWalk(const btVector3& from, const btVector3& to, btScalar radius,
              btCollisionWorld::ConvexResultCallback& hit)
        : from_(from), to_(to), radius_(radius), sphere_(radius), hit_(hit) {
        fromPose_.setIdentity();
        fromPose_.setOrigin(from);
        toPose_.setIdentity();
        toPose_.setOrigin(to);
        const btVector3 move = to - from;
        const btVector3 dir = move.fuzzyZero() ? btVector3(0, 0, 0) : move.normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1 : 0;
        }
        m_lambda_max = dir.dot(move);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (hit_.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!hit_.needsCollision(object->getBroadphaseHandle())) return true;
        const btCollisionShape& shape = *object->getCollisionShape();
        const btTransform& pose = object->getWorldTransform();
        if (!sweptDirectly(shape) || mayTouch(shape, pose))
            btCollisionWorld::objectQuerySingle(&sphere_, fromPose_, toPose_, object, &shape, pose,
                                                hit_, 0);
        return true;
    }

private:
    // Whether Bullet's test could find a touch on `shape` nearer than the nearest so far.
    bool mayTouch(const btCollisionShape& shape, const btTransform& pose) const {
        if (!shape.isCompound()) return mayTouchConvex(shape, pose);
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (mayTouchConvex(*compound.getChildShape(i), pose * compound.getChildTransform(i)))
                return true;
        return false;
    }

    bool mayTouchConvex(const btCollisionShape& shape, const btTransform& pose) const {
        const btTransform inverse = pose.inverse();
        return mayComeNear(Core(shape), inverse * from_, inverse.getBasis() * (to_ - from_),
                           radius_, hit_.m_closestHitFraction);
    }

    btVector3 from_, to_;
    btScalar radius_;
    btTransform fromPose_, toPose_;
    btSphereShape sphere_;  // for Bullet's own test
    btCollisionWorld::ConvexResultCallback& hit_;
};

}  // namespace

bool sweptDirectly(const btCollisionShape& shape) {
    if (!shape.isCompound()) return convexDirectly(shape);
    if (!unscaled(shape)) return false;
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (!convexDirectly(*compound.getChildShape(i))) return false;
    return true;
}

void sphereSweep(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                 btScalar radius, btCollisionWorld::ConvexResultCallback& result) {
    SweepWalk walk(from, to, radius, result);
    const btVector3 reach(radius, radius, radius);
    broadphase.rayTest(from, to, walk, -reach, reach);
}

}  // namespace triform
