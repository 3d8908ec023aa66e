/*
 * Builds the visible traces of a shot as separate objects, each given its removal time in the call
 * that creates it. Callers therefore keep no handle and do no cleanup.
 */
#include "level/shot_effects.h"

#include "platform/render/line_renderer.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
constexpr float kBeamWidth = 0.5f;
}  // namespace

void drawBeam(World& world, Vec3 start, Vec3 end, const std::shared_ptr<Material>& material,
              double seconds) {
    SceneObject& beam = world.createObject("Beam");
    beam.transform().setPosition(start);
    LineRenderer& line = beam.addComponent<LineRenderer>();
    line.material = material;
    line.startWidth = kBeamWidth;
    line.endWidth = kBeamWidth;
    // The points are world positions; the object's own position repeats the first one.
    line.points = {start, end};
    world.destroy(beam, seconds);
}

void spawnEffect(World& world, const ObjectRef& effect, Vec3 at, double seconds) {
    // An empty handle ends the call before anything is created, so an effect is optional.
    const SceneObject* original = effect.get();
    if (!original) return;
    SceneObject& copy = world.instantiate(*original, at, Quat::identity());
    // Effect templates wait hidden in the scene; the copy is what the player sees.
    copy.setActive(true);
    world.destroy(copy, seconds);
}

}  // namespace triform
