#include "platform/window/ui_in_use.h"

#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/slider.h"

namespace triform {

namespace {

// Whether a press at the centre of `o`'s rectangle reaches `o`'s own control.
bool reachable(World& world, const PointerRouter& router, SceneObject& o,
               const RectTransform::Rect& r) {
    const PointerRouter::Hit hit = router.hitAt(world, {r.x + r.width / 2, r.y + r.height / 2});
    return (hit.button && hit.button == o.getComponent<Button>()) ||
           (hit.slider && hit.slider == o.getComponent<Slider>());
}

// Adds `o`'s reachable controls and panels below it to `out`; true when `o`'s subtree holds a
// reachable control.
bool collect(World& world, const PointerRouter& router, SceneObject& o,
             std::vector<RectTransform::Rect>& out) {
    if (!o.activeInHierarchy()) return false;
    const auto* rt = o.getComponent<RectTransform>();
    const RectTransform::Rect r = rt ? rt->rect(router.mapping().canvas()) : RectTransform::Rect{};
    bool self = false, below = false;
    if (rt && (o.getComponent<Button>() || o.getComponent<Slider>()) &&
        reachable(world, router, o, r)) {
        out.push_back(r);
        self = true;
    }
    for (const auto& child : o.children()) below = collect(world, router, *child, out) || below;
    // A panel: an image round reachable controls of its children.
    if (below && !self && rt && o.getComponent<Image>()) out.push_back(r);
    return self || below;
}

}  // namespace

void uiInUse(World& world, const PointerRouter& router, const std::vector<LinkRegion>& links,
             std::vector<RectTransform::Rect>& out) {
    out.clear();
    for (SceneObject* root : world.roots()) collect(world, router, *root, out);
    for (const LinkRegion& l : links)
        if (l.label) out.push_back(l.rect);
}

}  // namespace triform
