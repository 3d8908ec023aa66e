#include "platform/scene/transform.h"

#include "platform/scene/scene_object.h"

namespace triform {

namespace {
// `q` scaled to unit length; one that is unit already to float precision (as the physics hands
// back every step) is kept as it is.
Quat unit(Quat q) {
    // The dot product is the squared length, so this band accepts lengths within about 2e-7 of 1.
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
void Transform::setLocalPose(Vec3 p, Quat q) {
    localPosition_ = p;
    localRotation_ = unit(q);
    noteChanged();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    noteChanged();
}

void Transform::noteChanged() {
    version_ = ++clock_->now;
    // Still looked at (a watched transform written quietly): so are the ancestors, so that
    // their next change comes down here.
    if (handDown(version_)) lookUp();
}

bool Transform::handDown(std::uint64_t stamp) {
    worldVersion_ = stamp;
    bool keep = false;
    if (watch_ != 0 && !reported_) {
        if (clock_->quiet) {
            keep = true;  // its next change is still to be reported
        } else {
            reported_ = true;
            clock_->moved.push_back(watch_);
        }
    }
    for (SceneObject* child : owner_->children()) {
        Transform& t = child->transform();
        // Nobody looked at it or below since its stamp: that stamp reads as changed already.
        if (!t.looked_) continue;
        keep = t.handDown(stamp) || keep;
    }
    looked_ = keep;
    return keep;
}

void Transform::lookUp() const {
    for (const Transform* t = this; t && !t->looked_;) {
        t->looked_ = true;
        const SceneObject* p = t->owner_->parent();
        t = p ? &p->transform() : nullptr;
    }
}

void Transform::refresh() const {
    const SceneObject* p = owner_->parent();
    if (!p) {
        kept_.position = localPosition_;
        kept_.rotation = localRotation_;
        kept_.scale = localScale_;
    } else {
        // Working out the parent's pose marks it (and its ancestors) looked at.
        const Kept& up = p->transform().kept();
        kept_.position = up.position + up.rotation * localPosition_.scaled(up.scale);
        kept_.rotation = (up.rotation * localRotation_).normalized();
        kept_.scale = up.scale.scaled(localScale_);
    }
    kept_.at = worldVersion_;
    looked_ = true;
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
    // A point this close gives no usable direction, so the rotation is left alone.
    if (d.length() < 1e-6f) return;
    setRotation(Quat::lookRotation(d));
}

}  // namespace triform
