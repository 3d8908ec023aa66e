#pragma once
// GoalGuide: the level's way-finding on the HUD. It shows the objective line of the level being
// played and, whenever the current goal's beacon is off screen, an arrow at the screen's edge
// that points to it with the distance in metres beside it.
//
// - The current goal: of the lit beacons (Beacon) of the scene, the one nearest the player (the
//   object tagged "Player"; with none, such as between a delivery and the second car, the
//   arrow hides). Only one goal or stop of a level is lit at a time; the nearest keeps it
//   sensible should two be.
// - On screen: some point of the beacon's column lies inside the current camera's view (the
//   last enabled Camera on an active object, as the host draws), taken at `kViewAspect`: the
//   narrowest screen the game lays out for, so what counts as on screen is on every screen.
// - The arrow: anchored to the canvas at the point of the view's edge in the goal's direction
//   from the centre of the view (a goal behind the camera counts by its side and height),
//   `edgeMargin` reference pixels in from it, turned to point that way (its sprite points right
//   at 0 degrees). The distance label stands `labelGap` further in and reads "N m", N the
//   distance from the player to the goal, rounded.
// - The objective line: `objectives`[level - 1]; once the level's hand-over trigger has taken
//   its first car (levels with two deliveries), `secondObjectives`[level - 1] when that is set.
//
// Decisions of ours:
// - It runs in the late update, after the cameras have moved, and writes texts only when they
//   change (into the labels' own storage), so a frame allocates nothing.
// - The beacons, cameras and hand-over triggers are the scene's from the start; the guide looks
//   them up once.

#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;
class Beacon;
class Camera;
class changeControl;

class GoalGuide : public Component {
public:
    /// Width over height of the view the guide checks against (4:3).
    static constexpr float kViewAspect = 4.0f / 3.0f;

    /// The arrow: a RectTransform and an Image whose sprite points right.
    ObjectRef arrow;
    /// A Text for the distance.
    ObjectRef distanceLabel;
    /// A Text for the objective line.
    ObjectRef objectiveLabel;
    /// The objective of each level, entry i for level i + 1.
    std::vector<std::string> objectives;
    /// The objective once the first car is delivered (levels with two deliveries; "" for none).
    std::vector<std::string> secondObjectives;
    /// Reference pixels from the screen's edge to the arrow's centre.
    float edgeMargin = 90.0f;
    /// Reference pixels further in to the distance label's centre.
    float labelGap = 120.0f;

    /// Where `point` lies in `camera`'s view at kViewAspect: x and y from -1 to 1 across the
    /// view, z the depth in units (negative behind the camera).
    static Vec3 viewPoint(const Camera& camera, Vec3 point);
    /// True when `viewPoint` lies in the view (in front, x and y within -1..1).
    static bool inView(const Camera& camera, Vec3 viewPoint);

    /// The goal the guide points to now, or nullptr.
    const Beacon* currentGoal() const { return goal_.get(); }
    /// True when the current goal's beacon was on screen in the last late update.
    bool goalOnScreen() const { return onScreen_; }
    /// The camera the guide looked through in the last late update, or nullptr.
    const Camera* camera() const;

    void onStart() override;
    void onLateUpdate() override;

    static void reflect(ClassBuilder<GoalGuide>& c);

private:
    const Beacon* nearestLit(Vec3 from) const;
    bool columnInView(const Camera& cam, const Beacon& b) const;
    void pointTo(const Camera& cam, const Beacon& b, Vec3 from);
    void showArrow(bool on);
    void updateObjective();

    std::vector<Ref<Beacon>> beacons_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<changeControl>> handOvers_;
    Ref<Beacon> goal_;
    Ref<Camera> camera_;
    bool onScreen_ = false;
    int shownMetres_ = -1;
    const std::string* objective_ = nullptr;  // the entry on show
};

}  // namespace triform
