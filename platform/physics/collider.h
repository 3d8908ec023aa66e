#pragma once
// Collider: the base of the box, sphere and capsule colliders. A collider belongs to the nearest
// Rigidbody on its object or an ancestor and is then part of that body's shape (compound
// bodies); with none it is static level geometry. See physics_system.h for the common rules.
//
// - `center` is the shape's centre in the object's local space; it and the shape's sizes scale
//   with the object's world scale.
// - A trigger (`isTrigger`) has no contacts: its object's components get trigger enter / stay /
//   leave for the bodies that overlap it. Triggers are not seen by ray casts or wheels.
// - Fields may be written at any time, through the setters (or by name, through the class
//   registry, which tells the component); the system applies them at its next step (or ray
//   cast). A collider reports its own changes: the system looks only at colliders whose fields
//   were set or whose object (or an ancestor) moved.
// - The component's enabled flag and its object's active state say whether it takes part.

#include <cstdint>

#include "platform/base/math.h"
#include "platform/physics/physics_handle.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/runtime_state.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    /// The shape's centre in the object's local space, units.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 localCenter) { assign(center_, localCenter); }
    /// True: a trigger volume instead of a solid.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger) { assign(isTrigger_, trigger); }

    /// The shape's parameters as the fields stand, unscaled; equal keys make equal shapes.
    struct ShapeKey {
        ShapeKind kind = ShapeKind::Box;
        Vec3 size;  ///< box: full size; sphere and capsule: (radius, height, axis)
        Vec3 center;
        bool trigger = false;
        bool operator==(const ShapeKey&) const = default;
    };
    /// This collider's key.
    virtual ShapeKey shapeKey() const = 0;
    /// The shape in world units for an object of world scale `scale`, with its offset from the
    /// object's origin (centre and axis, scaled); the body, pose and user id are the system's.
    virtual ColliderDesc describe(Vec3 scale) const = 0;

    /// The object ray hits and trigger notices name for this collider: its body's object, or
    /// its own object for static geometry. nullptr before it joined the simulation.
    SceneObject* reportedObject() const;
    /// True while the collider takes part in the simulation.
    bool isSimulated() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    /// Fields were written by name (the class registry's write hook): looked at next step.
    void fieldsWritten();

protected:
    /// Sets a shape field; a change is looked at in the system's next step.
    template <class V>
    void assign(V& field, const V& value) {
        if (field == value) return;
        field = value;
        fieldsWritten();
    }

    Vec3 center_;
    bool isTrigger_ = false;

private:
    friend class PhysicsSystem;

    struct State {
        ColliderId id;
        std::uint64_t user = 0;
        bool attached = false;
        Ref<Rigidbody> owner;         // empty for static geometry
        bool hasOwner = false;        // owner was set (a destroyed owner reads empty)
        std::uint64_t worldSeen = 0;  // the object's Transform::worldVersion, last seen (0: look)
        std::uint64_t placed = 0;     // its placement key (see placementKey), last seen
        std::uint64_t confirmed = ~std::uint64_t{0};  // removal count when id was last found
        std::uint64_t ownerTeleports = 0;  // the owner's teleport count when last looked at
        ShapeKey shape;
        Vec3 scale;
        bool queued = false;      // in the system's list of colliders to look at
        std::uint64_t order = 0;  // when it attached, for the order of that list
    };

    PhysicsSystem* system() const;

    RuntimeState<State> sim_;
};

}  // namespace triform
