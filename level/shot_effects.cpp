#include "level/shot_effects.h"

#include <algorithm>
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
// one taken last, and in steady play the first one looked at is spare. When none is, the ring
// doubles (the new ones wait hidden), so a crowd that shoots more at once than ever before makes
// new objects a few times in all, not at every shot.
struct Ring {
    std::vector<ObjectRef> objects;
    std::size_t next = 0;

    // A spare (hidden) object; `make` makes a hidden one when the ring must grow.
    template <class Make>
    SceneObject& take(Make&& make) {
        for (std::size_t k = 0; k < objects.size(); ++k) {
            const std::size_t i = (next + k) % objects.size();
            SceneObject* o = objects[i].get();
            if (!o) objects[i] = o = &make();  // taken by something else: made again
            if (o->activeSelf()) continue;
            next = i + 1;
            return *o;
        }
        const std::size_t first = objects.size();
        reserve(std::max<std::size_t>(2 * first, 1), make);
        next = first + 1;
        return *objects[first].get();
    }
    // At least `n` objects, the new ones made hidden by `make`.
    template <class Make>
    void reserve(std::size_t n, Make&& make) {
        while (objects.size() < n) objects.emplace_back(&make());
    }
};

// The spent beams and effect copies of one world (a copy per effect template), on a hidden root
// object of its own that a scene load takes with the rest.
class ShotPool : public Component {
public:
    Ring beams;
    std::size_t beamsKept = 0;  // what keepSpares asked for in all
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

SceneObject& newBeam(World& world) {
    SceneObject& o = world.createObject("Beam");
    o.setActive(false);
    o.addComponent<LineRenderer>().points.reserve(2);
    return o;
}

// Effect templates wait hidden in the scene, so their copies start hidden too.
SceneObject& newCopy(World& world, const SceneObject& original, Vec3 at) {
    return world.instantiate(original, at, Quat::identity());
}

}  // namespace

void drawBeam(World& world, Vec3 start, Vec3 end, const std::shared_ptr<Material>& material,
              double seconds) {
    SceneObject& beam =
        ShotPool::of(world).beams.take([&world]() -> SceneObject& { return newBeam(world); });
    LineRenderer* line = beam.getComponent<LineRenderer>();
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
    SceneObject& copy = ShotPool::of(world).copiesOf(effect).take(
        [&]() -> SceneObject& { return newCopy(world, *original, at); });
    copy.transform().setPose(at, Quat::identity());
    copy.setActive(true);
    world.hideLater(copy, seconds);
}

void keepSpares(World& world, const ObjectRef& effect, std::size_t effects, std::size_t beams) {
    ShotPool& pool = ShotPool::of(world);
    pool.beamsKept += beams;
    pool.beams.reserve(pool.beamsKept, [&world]() -> SceneObject& { return newBeam(world); });
    const SceneObject* original = effect.get();
    if (!original || effects == 0) return;
    pool.copiesOf(effect).reserve(effects, [&]() -> SceneObject& {
        return newCopy(world, *original, original->transform().position());
    });
}

}  // namespace triform
