#include "platform/physics/sphere_sweep.h"

#include <algorithm>
#include <cmath>

namespace triform {

namespace {

// Bullet's conservative advancement stops within this gap of the shape, after at most this many
// steps (btContinuousConvexCollision).
constexpr btScalar kTouchGap = 0.001f;
constexpr int kMaxSteps = 64;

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

// The closest point of a grown shape to a sphere of `radius` at `p` (shape frame): the gap
// between the two (negative when they overlap), the normal from the shape towards the sphere, and
// the point on the shape's surface.
struct Closest {
    btScalar gap = 0;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};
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
    } else if (core.kind == Core::Kind::box) {
        // The centre inside the core: out through the nearest face.
        int face = 0;
        for (int i = 1; i < 3; ++i)
            if (core.half[i] - std::abs(p[i]) < core.half[face] - std::abs(p[face])) face = i;
        const btScalar side = p[face] < 0 ? -1 : 1;
        c.normal[face] = side;
        q[face] = side * core.half[face];
        c.gap = -(core.half[face] - std::abs(p[face])) - reach;
    } else {
        // The centre on the core itself: any way out; the sweep counts as going in.
        c.normal = -dir;
        c.gap = -reach;
    }
    c.point = q + c.normal * core.margin;
    return c;
}

// Bullet's conservative advancement of a sphere of `radius` from `p0` by `move` (shape frame)
// against a still shape: where it first comes within kTouchGap, as a fraction of the move.
bool advance(const Core& core, const btVector3& p0, const btVector3& move, btScalar radius,
             btScalar& fraction, Closest& touch) {
    const btScalar length = move.length();
    if (length == 0) return false;
    const btVector3 dir = move / length;
    Closest c = closestTo(core, p0, radius, dir);
    if (-move.dot(c.normal) <= SIMD_EPSILON) return false;  // moving away from it
    btScalar lambda = 0;
    btScalar last = 0;
    for (int steps = 0; c.gap > kTouchGap;) {
        const btScalar closing = -move.dot(c.normal);
        if (closing <= SIMD_EPSILON) return false;
        lambda += c.gap / closing;
        if (lambda > 1 || lambda < 0 || lambda <= last) return false;
        last = lambda;
        c = closestTo(core, p0 + move * lambda, radius, dir);
        if (++steps > kMaxSteps) return false;
    }
    fraction = lambda;
    touch = c;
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
        if (!sweptDirectly(shape)) {
            btCollisionWorld::objectQuerySingle(&sphere_, fromPose_, toPose_, object, &shape, pose,
                                                hit_, 0);
        } else if (shape.isCompound()) {
            sweepCompound(*object, static_cast<const btCompoundShape&>(shape), pose);
        } else {
            sweepConvex(*object, shape, pose, nullptr);
        }
        return true;
    }

private:
    // As Bullet does: the children whose boxes meet the sweep's, in the compound's tree order.
    struct Children : btDbvt::ICollide {
        Children(SweepWalk& walk, const btCollisionObject& object, const btCompoundShape& compound,
                 const btTransform& pose)
            : walk_(walk), object_(object), compound_(compound), pose_(pose) {}
        void Process(const btDbvtNode* leaf) override { child(leaf->dataAsInt); }
        void child(int index) {
            btCollisionWorld::LocalShapeInfo part{-1, index};
            walk_.sweepConvex(object_, *compound_.getChildShape(index),
                              pose_ * compound_.getChildTransform(index), &part);
        }

    private:
        SweepWalk& walk_;
        const btCollisionObject& object_;
        const btCompoundShape& compound_;
        const btTransform& pose_;
    };

    void sweepCompound(const btCollisionObject& object, const btCompoundShape& compound,
                       const btTransform& pose) {
        Children children(*this, object, compound, pose);
        const btDbvt* tree = compound.getDynamicAabbTree();
        if (!tree) {
            for (int i = 0; i < compound.getNumChildShapes(); ++i) children.child(i);
            return;
        }
        const btTransform inverse = pose.inverse();
        const btVector3 a = inverse * from_, b = inverse * to_;
        btVector3 lo = a, hi = a;
        lo.setMin(b);
        hi.setMax(b);
        const btVector3 grow(radius_, radius_, radius_);
        const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(lo - grow, hi + grow);
        tree->collideTV(tree->m_root, bounds, children);
    }

    void sweepConvex(const btCollisionObject& object, const btCollisionShape& shape,
                     const btTransform& pose, btCollisionWorld::LocalShapeInfo* part) {
        const btTransform inverse = pose.inverse();
        const btVector3 start = inverse * from_;
        const btVector3 move = inverse.getBasis() * (to_ - from_);
        btScalar fraction = 0;
        Closest touch;
        if (!advance(Core(shape), start, move, radius_, fraction, touch)) return;
        if (touch.normal.length2() <= btScalar(0.0001) || fraction >= hit_.m_closestHitFraction)
            return;
        btCollisionWorld::LocalConvexResult result(&object, part,
                                                   (pose.getBasis() * touch.normal).normalized(),
                                                   pose * touch.point, fraction);
        hit_.addSingleResult(result, true);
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
