/*
 * Watches one target and lights or darkens the beacon's whole object tree to match; onStart
 * applies the state unconditionally, so lit_ and the renderers agree before onUpdate starts
 * comparing.
 */
#include "level/beacon.h"

#include "platform/render/mesh_renderer.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace triform {

namespace {

bool reachable(const SceneObject* target) {
    if (!target || !target->activeInHierarchy()) return false;
    const MeshRenderer* marker = target->getComponent<MeshRenderer>();
    // A target without its own renderer has no marker to lose, so being active is enough.
    return !marker || marker->enabled();
}

void lightTree(SceneObject& o, bool on) {
    if (MeshRenderer* r = o.getComponent<MeshRenderer>()) r->setEnabled(on);
    for (SceneObject* c : o.children()) lightTree(*c, on);
}

}  // namespace

void Beacon::onStart() {
    light(reachable(target.get()));
}

void Beacon::onUpdate() {
    const bool on = reachable(target.get());
    if (on != lit_) light(on);
}

void Beacon::light(bool on) {
    lit_ = on;
    lightTree(object(), on);
}

void Beacon::reflect(ClassBuilder<Beacon>& c) {
    c.field("target", &Beacon::target).field("base", &Beacon::base).field("top", &Beacon::top);
}

}  // namespace triform
