/*
 * Keeps a slot per enemy, filled once at start, and measures it against the current camera in the
 * late update. A slot holds handles to the enemy and to its own copies of the two templates, plus
 * the health and shot count last taken from the enemy. A drawn enemy goes through the bar step and
 * then the marker step; both project a point above its position into the view and decide from that
 * point whether the widget is up.
 */
#include "level/enemy_hud.h"

#include <algorithm>
#include <cmath>

#include "level/enemy.h"
#include "platform/render/camera.h"
#include "platform/render/view_projection.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/ui/rect_transform.h"

namespace triform {

namespace {

// An empty handle is ignored, and setActive is called only on a change, so this can run each
// frame.
void show(const ObjectRef& o, bool on) {
    if (SceneObject* w = o.get(); w && w->activeSelf() != on) w->setActive(on);
}

RectTransform* rectOf(SceneObject* o) {
    return o ? o->getComponent<RectTransform>() : nullptr;
}

SceneObject* childNamed(SceneObject& o, std::string_view name) {
    for (SceneObject* c : o.children())
        if (c->name() == name) return c;
    return nullptr;
}

}  // namespace

SceneObject* EnemyHud::copyFor(const ObjectRef& widget, const Enemy& e, const char* suffix) {
    const SceneObject* original = widget.get();
    if (!original) return nullptr;
    SceneObject& copy = world().instantiate(*original);
    copy.setParent(&object(), false);
    copy.setName(e.object().name() + suffix);
    return &copy;
}

void EnemyHud::onStart() {
    show(bar, false);
    show(marker, false);
    for (Camera* c : world().componentsOf<Camera>(false)) cameras_.emplace_back(c);
    for (Enemy* e : world().componentsOf<Enemy>(false)) {
        Slot s;
        s.enemy = e;
        // Health at this moment is the full mark of the bar, so it must be read before the first
        // hit.
        s.startHealth = e->health_value;
        s.shots = e->shotsFired();
        if (SceneObject* copy = copyFor(bar, *e, "Bar")) {
            s.bar = copy;
            s.barRect = rectOf(copy);
            s.fillRect = rectOf(childNamed(*copy, "Fill"));
        }
        if (SceneObject* copy = copyFor(marker, *e, "Marker")) {
            s.marker = copy;
            s.markerRect = rectOf(copy);
        }
        slots_.push_back(std::move(s));
    }
}

const Camera* EnemyHud::currentCamera() const {
    const Camera* cam = nullptr;  // the host's rule: the last enabled one on an active object
    // No break on a match: a later camera has to replace an earlier one.
    for (const Ref<Camera>& r : cameras_)
        if (const Camera* c = r.get(); c && c->enabled() && c->object().activeInHierarchy())
            cam = c;
    return cam;
}

void EnemyHud::onLateUpdate() {
    const Camera* cam = currentCamera();
    for (Slot& s : slots_) {
        const Enemy* e = s.enemy.get();
        if (!e || !cam || !e->object().activeInHierarchy()) {
            show(s.bar, false);
            show(s.marker, false);
            continue;
        }
        updateBar(s, *e, *cam);
        updateMarker(s, *e, *cam);
    }
}

void EnemyHud::updateBar(Slot& s, const Enemy& e, const Camera& cam) {
    const float h = e.health_value;
    const Vec3 head = viewPoint(cam, e.transform().position() + Vec3::up() * headHeight);
    // With a start of 100, health 100 and health 0 both hide the bar; 99 shows it.
    const bool on = h < s.startHealth && h > 0 && inView(cam, head);
    show(s.bar, on);
    if (!on) return;
    if (RectTransform* rt = s.barRect.get()) {
        // Equal anchors pin the bar to one point, so `position` is a plain offset from it.
        rt->anchorMin = rt->anchorMax = viewAnchor(head);
        rt->position = {0, barLift, 0};
    }
    // Here 0 < h < startHealth; 40 of 100 puts the right anchor at 0.4.
    if (RectTransform* fill = s.fillRect.get())
        fill->anchorMax.x = s.startHealth > 0 ? std::clamp(h / s.startHealth, 0.0f, 1.0f) : 0;
}

void EnemyHud::updateMarker(Slot& s, const Enemy& e, const Camera& cam) {
    const double now = world().time().time();
    // Several physics steps may attack between two frames, so the counts are compared for change,
    // not for a step of one.
    if (e.shotsFired() != s.shots) {
        s.shots = e.shotsFired();
        s.lastShot = now;
    }
    const Vec3 body = viewPoint(cam, e.transform().position() + Vec3::up() * bodyHeight);
    // `lastShot` starts far in the past, which keeps the marker down until a first shot. With 0.6
    // s, a shot seen at 10.0 holds it until 10.6.
    const bool on = now - s.lastShot <= markerSeconds && !inView(cam, body);
    show(s.marker, on);
    if (!on) return;
    if (RectTransform* rt = s.markerRect.get()) {
        const Vec3 edge = edgeOfView(body);
        const float len = std::sqrt(edge.x * edge.x + edge.y * edge.y);
        rt->anchorMin = rt->anchorMax = viewAnchor(edge);
        // Minus edge over its length is the unit direction to the centre: an edge point (1, 0)
        // with margin 70 gives (-70, 0).
        rt->position = {-edge.x / len * edgeMargin, -edge.y / len * edgeMargin, 0};
    }
}

void EnemyHud::reflect(ClassBuilder<EnemyHud>& c) {
    c.field("bar", &EnemyHud::bar)
        .field("marker", &EnemyHud::marker)
        .field("headHeight", &EnemyHud::headHeight)
        .field("barLift", &EnemyHud::barLift)
        .field("edgeMargin", &EnemyHud::edgeMargin)
        .field("markerSeconds", &EnemyHud::markerSeconds)
        .field("bodyHeight", &EnemyHud::bodyHeight);
}

}  // namespace triform
