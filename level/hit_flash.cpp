/*
 * Compares the enemy's health with the value kept from the last update and recolours its renderers
 * for a while after a drop. onStart fills two parallel vectors, onUpdate decides when a flash
 * starts, stretches or ends, and paint writes the colours by shared index.
 */
#include "level/hit_flash.h"

#include "level/enemy.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
template <class F>
void eachInTree(SceneObject& o, F&& f) {
    f(o);
    for (SceneObject* c : o.children()) eachInTree(*c, f);
}
}  // namespace

void HitFlash::onStart() {
    Enemy* e = object().getComponent<Enemy>();
    enemy_ = e;
    lastHealth_ = e ? e->health_value : 0;
    eachInTree(object(), [&](SceneObject& o) {
        if (MeshRenderer* r = o.getComponent<MeshRenderer>()) {
            renderers_.emplace_back(r);
            ownColors_.push_back(r->color);
        }
    });
}

void HitFlash::onUpdate() {
    const Enemy* e = enemy_.get();
    if (!e) return;
    const double now = world().time().time();
    // With seconds at 0.12, a hit at 10.00 ends at 10.12; another at 10.05 only moves the end to
    // 10.17.
    if (e->health_value < lastHealth_) {
        until_ = now + seconds;
        if (!flashing_) paint(true);
    } else if (flashing_ && now >= until_) {
        paint(false);
    }
    lastHealth_ = e->health_value;
}

void HitFlash::paint(bool flash) {
    flashing_ = flash;
    // A renderer that is gone is skipped but keeps its slot, so the indices still match.
    for (std::size_t i = 0; i < renderers_.size(); ++i)
        if (MeshRenderer* r = renderers_[i].get()) r->color = flash ? color : ownColors_[i];
}

void HitFlash::reflect(ClassBuilder<HitFlash>& c) {
    c.field("color", &HitFlash::color)
        .field("seconds", &HitFlash::seconds)
        .field("flashing", &HitFlash::flashing_);
}

}  // namespace triform
