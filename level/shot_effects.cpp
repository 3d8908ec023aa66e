#include "level/shot_effects.h"

#include <vector>

#include "platform/render/line_renderer.h"
#include "platform/scene/world.h"

// Enemies in range shoot at every physics step: two beams and an effect each time. Making and
// destroying those objects was most of a crowded level's heap traffic, so a spent beam or effect
// is hidden when its time is up (at the point of the frame where it would have been destroyed)
// and shown again for a later shot. What is on screen, and what counts of shown objects read, is
// the same as with new objects. The spares live while the scene does; a scene load takes them.

namespace triform {

namespace {

constexpr float kBeamWidth = 0.5f;

// The spent beams and effect copies of one world, on a hidden root object of its own.
class ShotPool : public Component {
public:
    std::vector<Ref<LineRenderer>> beams;
    struct Copy {
        ObjectRef original, copy;
    };
    std::vector<Copy> effects;

    static ShotPool& of(World& world) {
        ShotPool* pool = current_.get();
        if (pool && &pool->world() == &world) return *pool;
        SceneObject& holder = world.createObject("ShotPool");
        holder.setActive(false);
        pool = &holder.addComponent<ShotPool>();
        current_ = Ref<ShotPool>(pool);
        return *pool;
    }

private:
    static inline Ref<ShotPool> current_;
};

}  // namespace

void drawBeam(World& world, Vec3 start, Vec3 end, const std::shared_ptr<Material>& material,
              double seconds) {
    ShotPool& pool = ShotPool::of(world);
    std::erase_if(pool.beams, [](const Ref<LineRenderer>& r) { return !r.get(); });
    LineRenderer* line = nullptr;
    for (const Ref<LineRenderer>& r : pool.beams) {
        if (!r->object().activeSelf()) {
            line = r.get();
            break;
        }
    }
    if (!line) {
        SceneObject& beam = world.createObject("Beam");
        line = &beam.addComponent<LineRenderer>();
        pool.beams.push_back(Ref<LineRenderer>(line));
    }
    SceneObject& beam = line->object();
    beam.transform().setPosition(start);
    line->material = material;
    line->startWidth = kBeamWidth;
    line->endWidth = kBeamWidth;
    line->points.assign({start, end});
    beam.setActive(true);
    world.hideLater(beam, seconds);
}

void spawnEffect(World& world, const ObjectRef& effect, Vec3 at, double seconds) {
    const SceneObject* original = effect.get();
    if (!original) return;
    ShotPool& pool = ShotPool::of(world);
    std::erase_if(pool.effects, [](const ShotPool::Copy& c) { return !c.copy || !c.original; });
    SceneObject* copy = nullptr;
    for (const ShotPool::Copy& c : pool.effects) {
        if (c.original.get() == original && !c.copy->activeSelf()) {
            copy = c.copy.get();
            break;
        }
    }
    if (copy) {
        copy->transform().setPose(at, Quat::identity());
    } else {
        copy = &world.instantiate(*original, at, Quat::identity());
        pool.effects.push_back({effect, ObjectRef(copy)});
    }
    // Effect templates wait hidden in the scene; the copy is what the player sees.
    copy->setActive(true);
    world.hideLater(*copy, seconds);
}

}  // namespace triform
