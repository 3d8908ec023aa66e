#pragma once
// The transform of a scene object: local position, rotation and scale; the world pose is
// derived through the parents. Setting a world pose keeps the parent.
//
// The world pose (position, rotation, scale) is kept once worked out, and worked out again from
// the parent's (kept in turn) when worldVersion() has moved since: any change of this transform
// or an ancestor moves it (see below), so a kept pose is never stale. Each part is the same
// float operations in the same order as a walk from the root, so the bits do not depend on what
// was kept.
//
// Transforms report their own changes, so that systems need not poll them. Every change takes a
// fresh stamp from its world's TransformClock (stamps only grow):
// - version() is the stamp of the last change of this transform itself (a write, or a new
//   parent);
// - worldVersion() moves whenever the world pose may have moved: a change of this transform or of
//   any ancestor. A write hands its stamp down to the descendants; it stops at a descendant that
//   nobody has looked at since its own stamp (neither its world pose nor its worldVersion(), nor
//   those of anything below it, were read since), as its stamp is new to every reader and its
//   kept pose is to be worked out anyway. Writing a parent and then each of its children costs
//   one pass, and a part that is only written (a swinging leg nobody reads without a window)
//   does not stop its object's moves at each of its children.
//   Looking marks the transform and its ancestors; a watched transform whose report was taken
//   counts as looked at until its next report.
// A system keeps the worldVersion() it last saw and compares; equal means nothing moved.
//
// One system per world (the physics) may also be told instead of looking: it gives the transforms
// it cares about a watch id (setWatch), and the first change of such a transform's world pose
// (its own or an ancestor's, as worldVersion() above) after the watcher took its last report
// appends that id to the clock's `moved` list, except while the clock is `quiet` (the watcher's
// own writes). The watcher empties the list and calls takeReport() on each transform it names.

#include <cstdint>
#include <vector>

#include "platform/base/math.h"

namespace triform {

class SceneObject;

/// The stamps of one world's transforms (see the top of this file).
struct TransformClock {
    std::uint64_t now = 0;   ///< the newest stamp handed out
    std::uint64_t seen = 0;  ///< `now` when a world pose or worldVersion() was last read
    /// Watch ids of watched transforms whose world pose may have moved, oldest first, repeats
    /// kept; the watcher empties it.
    std::vector<std::uint32_t> moved;
    /// True while the watcher writes: its own writes are not reported.
    bool quiet = false;
};

class Transform {
public:
    /// A transform of `owner`, stamped from `clock` (its world's; it outlives the transform).
    Transform(SceneObject& owner, TransformClock& clock)
        : owner_(&owner), clock_(&clock), version_(++clock.now), worldVersion_(version_) {}

    /// The object this transform belongs to.
    SceneObject& object() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    /// Sets local position and rotation together: one change, as setLocalPosition then
    /// setLocalRotation would leave them.
    void setLocalPose(Vec3 p, Quat q);
    /// Local Euler angles in degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    /// World position.
    Vec3 position() const { return kept().position; }
    /// World rotation.
    Quat rotation() const { return kept().rotation; }
    /// World scale (component-wise product of the chain; no shear).
    Vec3 lossyScale() const { return kept().scale; }
    /// World position and rotation together.
    void worldPose(Vec3& position, Quat& rotation) const {
        const Kept& w = kept();
        position = w.position;
        rotation = w.rotation;
    }
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    /// World Euler angles in degrees, each in [0, 360), pitch within 90 degrees of 0.
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    /// Sets world position and rotation together.
    void setPose(Vec3 worldPosition, Quat worldRotation);

    /// World-space axes of the object.
    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    /// A point from this object's local space to world space, and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    /// Turns the object so its forward axis points at `worldPoint` (up stays world up).
    void lookAt(Vec3 worldPoint);

    /// The stamp of the last change of this transform itself (not of its parents).
    std::uint64_t version() const { return version_; }
    /// Differs from any earlier reading once the world pose may have moved (this transform or
    /// an ancestor changed, or a new parent on the way up).
    std::uint64_t worldVersion() const {
        clock_->seen = clock_->now;
        if (!looked_) lookUp();
        return worldVersion_;
    }

    /// Stamps a change of this transform that is not a write (a new parent).
    void noteChanged();

    /// The watch id reported in the clock's `moved` list when the world pose may have moved;
    /// 0 (the default) reports nothing. A new id is reported once at once: whatever happened
    /// before, the watcher looks at it.
    std::uint32_t watch() const { return watch_; }
    void setWatch(std::uint32_t id) {
        watch_ = id;
        reported_ = id != 0;
        if (reported_) clock_->moved.push_back(id);
    }
    /// The watcher took this transform's report: its next move is reported again.
    void takeReport() {
        reported_ = false;
        if (!looked_) lookUp();
    }

private:
    /// The world pose, kept while `at` equals worldVersion_.
    struct Kept {
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        std::uint64_t at = 0;  // never a stamp: nothing kept yet
    };
    const Kept& kept() const {
        if (kept_.at != worldVersion_) refresh();
        return kept_;
    }
    void refresh() const;
    /// Stamps this transform and the descendants that were looked at; true when this one must
    /// still count as looked at (a watched transform written quietly, or one below it).
    bool handDown(std::uint64_t stamp);
    /// Marks this transform and its ancestors looked at, up to one that already is.
    void lookUp() const;

    SceneObject* owner_;     // the object embeds this transform
    TransformClock* clock_;  // its world's
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    std::uint64_t version_;
    std::uint64_t worldVersion_;
    std::uint32_t watch_ = 0;
    bool reported_ = false;  // on the `moved` list since the watcher last took the report
    // Its world pose or worldVersion() may have been read since its stamp (see the top of the
    // file). An ancestor of a looked-at transform is looked at too.
    mutable bool looked_ = false;
    mutable Kept kept_;
};

}  // namespace triform
