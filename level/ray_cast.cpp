/*
 * While enabled, fires one ray per muzzle per frame along this object's forward axis, turning a
 * hit into damage, a beam and an effect. Both muzzles share the casting step, and its result
 * matters only to the first muzzle, for the miss log. Beam and effect remove themselves, so no
 * shot state is kept between frames.
 */
#include "level/ray_cast.h"

#include <limits>
#include <optional>

#include "level/enemy.h"
#include "level/shot_effects.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
constexpr float kUnlimited = std::numeric_limits<float>::infinity();
constexpr float kBeamSeconds = 0.2f;
constexpr double kFireSeconds = 1.0;
constexpr Vec3 kBeamColor{1, 0, 0};  // handed to DrawLine, which does not use it
constexpr const char* kEnemyTag = "enemy";
}  // namespace

void RayCast::onUpdate() {
    const Vec3 forward = transform().forward();
    if (const SceneObject* p1 = RayCastP1.get()) {
        if (!shoot(*p1, forward)) world().log("Did not Hit");
    }
    if (const SceneObject* p2 = RayCastP2.get()) shoot(*p2, forward);
}

bool RayCast::shoot(const SceneObject& muzzle, Vec3 direction) {
    const Vec3 from = muzzle.transform().position();
    const std::optional<RaycastHit> hit = raycast(world(), from, direction, kUnlimited);
    if (!hit) return false;
    world().log("Did Hit");
    // The beam and effect below follow a hit on any object; only damage needs both the tag and an
    // Enemy component. Health is only lowered here, with no test for zero.
    if (SceneObject* struck = hit->object.get(); struck && struck->compareTag(kEnemyTag)) {
        if (Enemy* e = struck->getComponent<Enemy>()) e->health_value -= 1;
    }
    DrawLine(from, hit->point, kBeamColor, kBeamSeconds);
    spawnEffect(world(), fire, hit->point, kFireSeconds);
    return true;
}

void RayCast::DrawLine(Vec3 start, Vec3 end, Vec3 /*color*/, float seconds) {
    drawBeam(world(), start, end, mm, seconds);
}

void RayCast::reflect(ClassBuilder<RayCast>& c) {
    c.field("RayCastP1", &RayCast::RayCastP1)
        .field("RayCastP2", &RayCast::RayCastP2)
        .field("mm", &RayCast::mm)
        .field("fire", &RayCast::fire)
        .field("Ai", &RayCast::Ai)
        .field("enemy", &RayCast::enemy);
}

}  // namespace triform
