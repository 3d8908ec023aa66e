#pragma once
// CameraClearance: keeps a following camera out of walls, rocks and the ground. The followed
// camera asks it each late update where it may stand on the line from a pivot on the player
// (the point it looks at) to the place it wants: a sphere of `kRadius` is swept from the pivot
// towards that place through the physics layer, passing through the player's own colliders, and
// the camera stands where the sphere first touches something solid. It pulls in at once when
// something comes between, and eases back out (about 90 % of the way in 0.75 s of game time)
// once the view is clear again, so a post passing by does not make the view jump back and forth.
//
// The sphere is larger than the corners of the camera's near plane (0.3 units at 60 degrees), so
// a camera standing where it stops never shows the inside of what it touched.

#include "platform/base/math.h"

namespace triform {

class SceneObject;
class World;

class CameraClearance {
public:
    /// Units: the radius of the swept sphere.
    static constexpr float kRadius = 0.5f;
    /// Per second of game time: how fast the camera eases back out.
    static constexpr float kEaseOut = 3.0f;

    /// Where the camera may stand on its way from `pivot` to `wanted`; `player`'s body is
    /// passed through (null: nothing is). `dt` in seconds of game time; `snap` puts the camera
    /// at the clear distance at once (a camera that has just come on).
    Vec3 place(World& world, Vec3 pivot, Vec3 wanted, const SceneObject* player, float dt,
               bool snap);

private:
    float short_ = 0;  // units the camera stood short of the wanted place last time
};

}  // namespace triform
