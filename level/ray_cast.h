#pragma once
// RayCast: the aiming rays of the walking robot and of the dinosaur. Enabled only while the
// player holds the attack button; while enabled, every frame:
//   1. A ray from RayCastP1 along this object's forward axis. On a hit: logs "Did Hit", takes
//      1 from the Enemy of the hit object when it is tagged "enemy", draws a beam from
//      RayCastP1 to the hit point (0.2 s) and puts a copy of `fire` there (1 s). On a miss: logs
//      "Did not Hit".
//   2. The same from RayCastP2, with nothing logged on a miss.
// Rays have no length limit and pass through trigger volumes. An enemy struck by both rays
// loses 2 in that frame; damage is counted per frame, so it depends on the frame rate. A muzzle
// left empty in the scene casts nothing. No operation reads `Ai` or `enemy`.

#include <memory>

#include "platform/base/math.h"
#include "platform/scene/assets.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;
class Enemy;

class RayCast : public Component {
public:
    ObjectRef RayCastP1;
    ObjectRef RayCastP2;
    std::shared_ptr<Material> mm;
    ObjectRef fire;
    ObjectRef Ai;
    Ref<Enemy> enemy;

    void onUpdate() override;

    /// A beam from `start` to `end` (world points) lasting `seconds` of game time. `color` is
    /// not used: the beam's look comes from `mm`.
    void DrawLine(Vec3 start, Vec3 end, Vec3 color, float seconds);

    static void reflect(ClassBuilder<RayCast>& c);

private:
    /// Casts one ray from `muzzle`; true on a hit.
    bool shoot(const SceneObject& muzzle, Vec3 direction);
};

}  // namespace triform
