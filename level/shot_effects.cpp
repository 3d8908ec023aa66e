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

// Objects shown for a while and then hidden, to be shown again. Shots of one kind live equally
// long, so they are spent in the order they were shown: the look for a spare starts after the
// one taken last, and in steady play the first one looked at is spare.
struct Ring {
    std::vector<ObjectRef> objects;
    std::size_t next = 0;

    // A spare (hidden) object, or nullptr; `hole` gets a slot whose object is gone, if any.
    SceneObject* take(std::size_t& hole) {
        hole = objects.size();
        for (std::size_t k = 0; k < objects.size(); ++k) {
            const std::size_t i = (next + k) % objects.size();
            SceneObject* o = objects[i].get();
            if (!o) {
                hole = i;
                continue;
            }
            if (o->activeSelf()) continue;
            next = i + 1;
            return o;
        }
        return nullptr;
    }
    void add(SceneObject& o, std::size_t hole) {
        if (hole < objects.size())
            objects[hole] = ObjectRef(&o);
        else
            objects.emplace_back(&o);
        next = (hole < objects.size() ? hole : objects.size() - 1) + 1;
    }
};

// The spent beams and effect copies of one world (a copy per effect template), on a hidden root
// object of its own that a scene load takes with the rest.
class ShotPool : public Component {
public:
    Ring beams;
    struct Copies {
        ObjectRef original;
        Ring ring;
    };
    std::vector<Copies> effects;

    static ShotPool& of(World& world) {
        ShotPool* pool = current_.get();
        if (pool && &pool->world() == &world) return *pool;
        SceneObject& holder = world.createObject("ShotPool");
        holder.setActive(false);
        pool = &holder.addComponent<ShotPool>();
        current_ = Ref<ShotPool>(pool);
        return *pool;
    }
    Ring& copiesOf(const ObjectRef& original) {
        for (Copies& c : effects)
            if (c.original == original) return c.ring;
        return effects.emplace_back(Copies{original, {}}).ring;
    }

private:
    static inline Ref<ShotPool> current_;
};

}  // namespace

void drawBeam(World& world, Vec3 start, Vec3 end, const std::shared_ptr<Material>& material,
              double seconds) {
    Ring& ring = ShotPool::of(world).beams;
    std::size_t hole = 0;
    SceneObject* beam = ring.take(hole);
    if (!beam) {
        beam = &world.createObject("Beam");
        beam->addComponent<LineRenderer>();
        ring.add(*beam, hole);
    }
    LineRenderer* line = beam->getComponent<LineRenderer>();
    beam->transform().setPosition(start);
    line->material = material;
    line->startWidth = kBeamWidth;
    line->endWidth = kBeamWidth;
    line->points.assign({start, end});
    beam->setActive(true);
    world.hideLater(*beam, seconds);
}

void spawnEffect(World& world, const ObjectRef& effect, Vec3 at, double seconds) {
    const SceneObject* original = effect.get();
    if (!original) return;
    Ring& ring = ShotPool::of(world).copiesOf(effect);
    std::size_t hole = 0;
    SceneObject* copy = ring.take(hole);
    if (copy) {
        copy->transform().setPose(at, Quat::identity());
    } else {
        copy = &world.instantiate(*original, at, Quat::identity());
        ring.add(*copy, hole);
    }
    // Effect templates wait hidden in the scene; the copy is what the player sees.
    copy->setActive(true);
    world.hideLater(*copy, seconds);
}

}  // namespace triform
