/*
 * Turns pointer presses, moves and releases into calls on buttons, sliders and text links. down
 * converts the pixel to canvas units, looks for a link first and then asks hitAt for a control,
 * and records what took the press in pointers_. move and up act on that record, not on what lies
 * under the pointer now; a release looks again only to decide whether something is clicked. Widget
 * bindings run inside these calls, so up and liftAll take their records out of pointers_ first.
 */
#include "platform/window/pointer_router.h"

#include <algorithm>

#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/slider.h"

namespace triform {

namespace {

bool inside(const RectTransform::Rect& r, CanvasPoint p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace

PointerRouter::Pointer* PointerRouter::find(std::int64_t id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

PointerRouter::Hit PointerRouter::hitAt(World& world, CanvasPoint p) const {
    const SceneObject* top = nullptr;
    const RectTransform::Rect canvas = mapping_.canvas();
    world.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        const auto* rt = o.getComponent<RectTransform>();
        if (!rt) return;
        const auto* image = o.getComponent<Image>();
        const bool catches =
            (image && image->raycastTarget) || o.getComponent<Button>() || o.getComponent<Slider>();
        if (catches && inside(rt->rect(canvas), p)) top = &o;
    });
    Hit hit;
    for (const SceneObject* o = top; o; o = o->parent()) {
        if (auto* b = o->getComponent<Button>()) {
            hit.button = b;
            return hit;
        }
        if (auto* s = o->getComponent<Slider>()) {
            hit.slider = s;
            return hit;
        }
    }
    hit.blocked = top != nullptr;
    return hit;
}

void PointerRouter::dragSlider(Slider& s, CanvasPoint p) const {
    const auto* rt = s.object().getComponent<RectTransform>();
    if (!rt) return;
    const RectTransform::Rect r = rt->rect(mapping_.canvas());
    const bool vertical = r.height > r.width;
    const float t =
        vertical ? (p.y - r.y) / std::max(r.height, 1.0f) : (p.x - r.x) / std::max(r.width, 1.0f);
    // A slider at x 100, 200 wide, pressed at x 150 gives t 0.25, so a range of 0 to 10 is dragged
    // to 2.5. Past either end t is clamped, and the floor of 1 on the length avoids dividing by
    // zero.
    s.drag(s.minValue + std::clamp(t, 0.0f, 1.0f) * (s.maxValue - s.minValue));
}

void PointerRouter::down(World& world, std::int64_t id, float x, float y) {
    if (find(id)) up(world, id, x, y);  // a lost release: finish that press first
    const CanvasPoint p = mapping_.toCanvas(x, y);
    // Links are drawn on top of their label; a press on one waits for the release.
    for (const LinkRegion& l : links_) {
        if (!inside(l.rect, p) || !l.label) continue;
        // Recorded with no control, so that up takes its link branch.
        pointers_.push_back({id, {}, {}});
        return;
    }
    const Hit hit = hitAt(world, p);
    Pointer ptr{id, {}, {}};
    // A button that refuses the press leaves the record empty, so its release calls neither
    // pointerUp nor click.
    if (hit.button && hit.button->pointerDown()) ptr.button = Ref<Button>(hit.button);
    if (hit.slider && hit.slider->interactable && hit.slider->isActiveAndEnabled()) {
        ptr.slider = Ref<Slider>(hit.slider);
        dragSlider(*hit.slider, p);
    }
    pointers_.push_back(ptr);
}

void PointerRouter::move(World& /*world*/, std::int64_t id, float x, float y) {
    Pointer* ptr = find(id);
    if (!ptr) return;
    if (Slider* s = ptr->slider.get()) dragSlider(*s, mapping_.toCanvas(x, y));
}

void PointerRouter::up(World& world, std::int64_t id, float x, float y) {
    Pointer* found = find(id);
    if (!found) return;
    // Copied and erased before any binding runs: erasing invalidates found, and a binding could
    // change pointers_ itself.
    const Pointer ptr = *found;
    pointers_.erase(pointers_.begin() + (found - pointers_.data()));
    const CanvasPoint p = mapping_.toCanvas(x, y);
    if (!ptr.button && !ptr.slider) {
        // A release on a link clicks it (the regions of this frame, the label still there).
        const std::vector<LinkRegion> links = links_;
        for (const LinkRegion& l : links) {
            if (!inside(l.rect, p)) continue;
            if (RichText* label = l.label.get()) label->clickLink(l.link);
            return;
        }
        return;
    }
    Button* b = ptr.button.get();
    if (!b) return;
    b->pointerUp();
    if (hitAt(world, p).button == b) b->click();
}

void PointerRouter::liftAll() {
    // Moved out first, so bindings that run below see no pointer held.
    const std::vector<Pointer> all = std::move(pointers_);
    pointers_.clear();
    for (const Pointer& ptr : all)
        if (Button* b = ptr.button.get()) b->pointerUp();
}

}  // namespace triform
