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

void Transform::refresh() const {
    const SceneObject* p = owner_->parent();
    if (!p) {
        kept_.position = localPosition_;
        kept_.rotation = localRotation_;
        kept_.scale = localScale_;
    } else {
        const Kept& up = p->transform().kept();
        kept_.position = up.position + up.rotation * localPosition_.scaled(up.scale);
        kept_.rotation = (up.rotation * localRotation_).normalized();
        kept_.scale = up.scale.scaled(localScale_);
    }
    kept_.at = worldVersion_;
    // Kept against this stamp: the next change here or above must reach this transform, and a
    // hand-down goes on past every stamp up to `seen`.
    clock_->seen = clock_->now;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    const Kept& w = kept();
    return w.position + w.rotation * local.scaled(w.scale);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Kept& w = kept();
    const Vec3 s = w.scale;
    const Vec3 v = w.rotation.inverse() * (world - w.position);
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
