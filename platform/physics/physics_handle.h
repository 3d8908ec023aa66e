#pragma once
// Handles to the parts of a PhysicsWorld: a slot index with a generation. Once the part is
// removed its slot's generation moves on, and every old handle to it reads as gone. The tag
// keeps a body handle from being passed where a collider handle is due.

#include <cstdint>

namespace triform {

template <class Tag>
struct PhysicsHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0 only in the empty handle

    /// False for the empty (default) handle; a non-empty handle may still name a removed part.
    explicit operator bool() const { return generation != 0; }
    bool operator==(const PhysicsHandle&) const = default;
};

struct BodyTag;
struct ColliderTag;
struct WheelTag;

/// A rigid body of a PhysicsWorld.
using BodyId = PhysicsHandle<BodyTag>;
/// A collider (solid or trigger) of a PhysicsWorld, on a body or static.
using ColliderId = PhysicsHandle<ColliderTag>;
/// A wheel collider of a PhysicsWorld.
using WheelId = PhysicsHandle<WheelTag>;

}  // namespace triform
