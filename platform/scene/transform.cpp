#include "platform/scene/transform.h"

#include "platform/scene/scene_object.h"

namespace triform {

namespace {
// `q` scaled to unit length; one that is unit already to float precision (as the physics hands
// back every step) is kept as it is.
Quat unit(Quat q) {
    const float d = q.dot(q);
    return d > 1 - 4e-7f && d < 1 + 4e-7f ? q : q.normalized();
}
}  // namespace

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    noteChanged();
}
void Transform::setLocalRotation(Quat q) {
    localRotation_ = unit(q);
    noteChanged();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    noteChanged();
}

void Transform::noteChanged() {
    version_ = ++clock_->now;
    handDown(version_);
}

void Transform::handDown(std::uint64_t stamp) {
    worldVersion_ = stamp;
    if (watch_ != 0 && !reported_ && !clock_->quiet) {
        reported_ = true;
        clock_->moved.push_back(watch_);
    }
    for (SceneObject* child : owner_->children()) {
        Transform& t = child->transform();
        // Newer than anything read: it and its descendants read as changed already.
        if (t.worldVersion_ > clock_->seen) continue;
        t.handDown(stamp);
    }
}

Vec3 Transform::position() const {
    const SceneObject* p = owner_->parent();
    if (!p) return localPosition_;
    return p->transform().transformPoint(localPosition_);
}

Quat Transform::rotation() const {
    const SceneObject* p = owner_->parent();
    if (!p) return localRotation_;
    return (p->transform().rotation() * localRotation_).normalized();
}

Vec3 Transform::lossyScale() const {
    const SceneObject* p = owner_->parent();
    if (!p) return localScale_;
    return p->transform().lossyScale().scaled(localScale_);
}

void Transform::worldPose(Vec3& position, Quat& rotation) const {
    // The same operations in the same order as position() and rotation(), from the root down.
    constexpr std::size_t kDepth = 16;
    const Transform* chain[kDepth];
    std::size_t n = 0;
    for (const SceneObject* o = owner_; o; o = o->parent()) {
        if (n == kDepth) {  // deeper than any scene: the plain reads
            position = this->position();
            rotation = this->rotation();
            return;
        }
        chain[n++] = &o->transform();
    }
    const Transform& root = *chain[n - 1];
    position = root.localPosition_;
    rotation = root.localRotation_;
    Vec3 scale = root.localScale_;
    for (std::size_t i = n - 1; i-- > 0;) {
        const Transform& t = *chain[i];
        position = position + rotation * t.localPosition_.scaled(scale);
        rotation = (rotation * t.localRotation_).normalized();
        scale = scale.scaled(t.localScale_);
    }
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * local.scaled(lossyScale());
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Vec3 s = lossyScale();
    const Vec3 v = rotation().inverse() * (world - position());
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

void Transform::setPosition(Vec3 world) {
    const SceneObject* p = owner_->parent();
    setLocalPosition(p ? p->transform().inverseTransformPoint(world) : world);
}

void Transform::setRotation(Quat world) {
    const SceneObject* p = owner_->parent();
    setLocalRotation(p ? p->transform().rotation().inverse() * world : world);
}

void Transform::setPose(Vec3 worldPosition, Quat worldRotation) {
    // Both parts from the parent as it stands, then one stamp for the change.
    const SceneObject* p = owner_->parent();
    if (p) {
        const Transform& t = p->transform();
        localPosition_ = t.inverseTransformPoint(worldPosition);
        localRotation_ = unit(t.rotation().inverse() * worldRotation);
    } else {
        localPosition_ = worldPosition;
        localRotation_ = unit(worldRotation);
    }
    noteChanged();
}

void Transform::lookAt(Vec3 worldPoint) {
    const Vec3 d = worldPoint - position();
    if (d.length() < 1e-6f) return;
    setRotation(Quat::lookRotation(d));
}

}  // namespace triform
