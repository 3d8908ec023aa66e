/*
 * Picks a goal each late update and either leaves it to its visible beacon or points an arrow at
 * it. The scene's beacons, cameras and hand-over triggers are collected once at start; from then
 * on the handles are filtered by their present state. The objective line is worked out first and
 * separately, so it stays right when the arrow part ends early. The result of the search is kept
 * in `goal_`, `camera_` and `onScreen_` for the public getters.
 */
#include "level/goal_guide.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game_constatns.h"
#include "level/beacon.h"
#include "level/change_control.h"
#include "platform/render/camera.h"
#include "platform/render/view_projection.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace triform {

namespace {

constexpr int kColumnSamples = 8;  // points along a beacon's column tested against the view

void setText(const ObjectRef& o, const char* text, std::size_t n) {
    SceneObject* label = o.get();
    Text* t = label ? label->getComponent<Text>() : nullptr;
    // Compares before it assigns, so an unchanged label is not written. The text is taken by
    // length and needs no terminator.
    if (t && t->text.compare(0, std::string::npos, text, n) != 0) t->text.assign(text, n);
}

}  // namespace

Vec3 GoalGuide::viewPoint(const Camera& camera, Vec3 point) {
    // The qualifier is needed: inside the class the plain name finds this two-argument member and
    // hides the free function.
    return triform::viewPoint(camera, point, kViewAspect);
}

bool GoalGuide::inView(const Camera& camera, Vec3 v) {
    // Without the qualifier this would call itself without end.
    return triform::inView(camera, v);
}

const Camera* GoalGuide::camera() const {
    return camera_.get();
}

void GoalGuide::onStart() {
    for (Beacon* b : world().componentsOf<Beacon>(false)) beacons_.emplace_back(b);
    for (Camera* c : world().componentsOf<Camera>(false)) cameras_.emplace_back(c);
    for (changeControl* c : world().componentsOf<changeControl>(false)) handOvers_.emplace_back(c);
    showArrow(false);
    updateObjective();
}

const Beacon* GoalGuide::nearestLit(Vec3 from) const {
    const Beacon* best = nullptr;
    float bestDistance = 0;
    for (const Ref<Beacon>& r : beacons_) {
        const Beacon* b = r.get();
        if (!b || !b->lit() || !b->object().activeInHierarchy()) continue;
        const float d = (b->transform().position() - from).length();
        // The strict comparison keeps the earlier beacon when two are equally far.
        if (!best || d < bestDistance) {
            best = b;
            bestDistance = d;
        }
    }
    return best;
}

bool GoalGuide::columnInView(const Camera& cam, const Beacon& b) const {
    const Vec3 foot = b.transform().position();
    // Both ends count, so 8 steps test 9 points: a column from 0 to 8 is tested at 0, 1, 2 and so
    // on up to 8. One point in view is enough.
    for (int i = 0; i <= kColumnSamples; ++i) {
        const float h = b.base + (b.top - b.base) * static_cast<float>(i) / kColumnSamples;
        if (inView(cam, viewPoint(cam, foot + Vec3::up() * h))) return true;
    }
    return false;
}

void GoalGuide::onLateUpdate() {
    updateObjective();
    const Camera* cam = nullptr;  // the host's rule: the last enabled one on an active object
    for (const Ref<Camera>& r : cameras_)
        if (const Camera* c = r.get(); c && c->enabled() && c->object().activeInHierarchy())
            cam = c;
    camera_ = cam;
    const SceneObject* player = world().findWithTag("Player");
    const Beacon* goal = player ? nearestLit(player->transform().position()) : nullptr;
    // Stored before the early return, so the getters are current while the arrow is hidden.
    goal_ = goal;
    onScreen_ = goal && cam && columnInView(*cam, *goal);
    if (!goal || !cam || onScreen_) {
        showArrow(false);
        return;
    }
    pointTo(*cam, *goal, player->transform().position());
}

void GoalGuide::pointTo(const Camera& cam, const Beacon& b, Vec3 from) {
    const Vec3 goal = b.transform().position();
    // Aims at the foot of the column, `base` above the beacon's position.
    const Vec3 edge = edgeOfView(viewPoint(cam, goal + Vec3::up() * b.base));
    const float ex = edge.x, ey = edge.y;
    showArrow(true);
    // View units are wider across than up, so x is scaled by the aspect first: an edge point (1,
    // 1) gives about 37 degrees, not 45.
    const float degrees = std::atan2(ey, ex * kViewAspect) * kRadToDeg;
    const float len = std::sqrt(ex * ex + ey * ey);
    const Vec3 inwards{-ex / len, -ey / len, 0};
    const Vec3 anchor = viewAnchor(edge);
    auto place = [&](const ObjectRef& o, float in) {
        SceneObject* w = o.get();
        RectTransform* rt = w ? w->getComponent<RectTransform>() : nullptr;
        if (!rt) return;
        rt->anchorMin = rt->anchorMax = anchor;
        // For an edge point (1, 0) and the default margins the arrow sits at (-90, 0) and the
        // label at (-210, 0).
        rt->position = inwards * in;
    };
    place(arrow, edgeMargin);
    place(distanceLabel, edgeMargin + labelGap);
    if (SceneObject* a = arrow.get())
        if (Image* image = a->getComponent<Image>()) image->rotation = degrees;
    const int metres = static_cast<int>(std::lround((goal - from).length()));
    // Starts at -1, which no distance rounds to, so the first one is written.
    if (metres != shownMetres_) {
        shownMetres_ = metres;
        char text[24];
        const int n = std::snprintf(text, sizeof text, "%d m", metres);
        if (n > 0) setText(distanceLabel, text, static_cast<std::size_t>(n));
    }
}

void GoalGuide::showArrow(bool on) {
    for (const ObjectRef* o : {&arrow, &distanceLabel})
        if (SceneObject* w = o->get(); w && w->activeSelf() != on) w->setActive(on);
}

void GoalGuide::updateObjective() {
    const int i = GameConstatns::currentLevelNumber - 1;
    if (i < 0) return;
    // Returns the address of the list's own entry, null for a missing or empty one. The lists must
    // therefore stay unchanged while `objective_` points into them.
    const auto at = [i](const std::vector<std::string>& list) -> const std::string* {
        const auto k = static_cast<std::size_t>(i);
        return k < list.size() && !list[k].empty() ? &list[k] : nullptr;
    };
    const std::string* want = at(objectives);
    const bool secondCar = std::any_of(handOvers_.begin(), handOvers_.end(), [](const auto& r) {
        return r.get() && r.get()->carsCount >= 1;
    });
    if (const std::string* second = at(secondObjectives); second && secondCar) want = second;
    // With no entry the label keeps its text. Comparing addresses is enough to spot a change and
    // avoids comparing strings each frame.
    if (!want || want == objective_) return;
    objective_ = want;
    setText(objectiveLabel, want->data(), want->size());
}

void GoalGuide::reflect(ClassBuilder<GoalGuide>& c) {
    c.field("arrow", &GoalGuide::arrow)
        .field("distanceLabel", &GoalGuide::distanceLabel)
        .field("objectiveLabel", &GoalGuide::objectiveLabel)
        .field("objectives", &GoalGuide::objectives)
        .field("secondObjectives", &GoalGuide::secondObjectives)
        .field("edgeMargin", &GoalGuide::edgeMargin)
        .field("labelGap", &GoalGuide::labelGap);
}

}  // namespace triform
