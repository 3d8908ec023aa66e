#pragma once
// What a shot leaves in the world, the same for enemies and for the player's aiming rays: a
// short-lived beam and a copy of a hit effect. Both are root objects of the scene, shown for the
// given game time and then hidden; a hidden one is shown again for a later shot (see the .cpp).

#include <cstddef>
#include <memory>

#include "platform/base/math.h"
#include "platform/scene/assets.h"
#include "platform/scene/handle.h"

namespace triform {

class World;

/// An object at `start` with a line renderer from `start` to `end` (world points): material
/// `material`, width 0.5 at both ends. Hidden after `seconds` of game time.
void drawBeam(World& world, Vec3 start, Vec3 end, const std::shared_ptr<Material>& material,
              double seconds);

/// A shown copy of `effect` at `at` with no rotation, hidden after `seconds` of game time.
/// Nothing when `effect` refers to no object.
void spawnEffect(World& world, const ObjectRef& effect, Vec3 at, double seconds);

/// Makes spares (hidden) ahead of the shots: enough for `effects` copies of `effect` shown at
/// once, and `beams` more beams shown at once than asked for so far. For a shooter that knows
/// its rate at the start, so that its shots never make objects during play.
void keepSpares(World& world, const ObjectRef& effect, std::size_t effects, std::size_t beams);

}  // namespace triform
