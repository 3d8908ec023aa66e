#pragma once
// EnemyHud: a fight as the player sees it on the HUD.
// - Health bars: every enemy that has been hit (its health below what it started with) and is
//   still alive (health above 0) shows a copy of `bar` over its head while the head is in view:
//   anchored where the point `headHeight` units above the enemy falls on the screen, `barLift`
//   reference pixels higher. The bar's child "Fill" is stretched over the share of health left
//   (its right anchor), from the left.
// - Shooters off screen: an enemy that has shot at the player in the last `markerSeconds` of
//   game time while its body is out of view shows a copy of `marker` at the screen's edge, on
//   the line from the screen's centre towards the enemy, `edgeMargin` reference pixels in.
// The view is the current camera's (the last enabled Camera on an active object, as the host
// draws), read in the late update once the cameras have moved.
//
// Decisions of ours:
// - The enemies and the cameras are the scene's from the start (none spawn later). At start the
//   HUD looks the cameras up and makes one bar and one marker per enemy, under its own object
//   (named after the enemy: "EnemyCrossingBar", "EnemyCrossingMarker"), so a frame allocates
//   nothing. An enemy that is destroyed takes its bar and marker off the screen.
// - Without a current camera nothing is shown.
// - In the shipped scene the HUD is the canvas's first child: every control is drawn over its
//   bars and markers and takes the presses there (an image swallows the presses it lies over).

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;
class Camera;
class Enemy;
class RectTransform;

class EnemyHud : public Component {
public:
    /// Template of a health bar (RectTransform, Image, a child "Fill" with both); kept hidden.
    ObjectRef bar;
    /// Template of the off-screen shooter's marker (RectTransform, Image); kept hidden.
    ObjectRef marker;
    /// Units above an enemy's position where its bar sits (over the head).
    float headHeight = 3.7f;
    /// Reference pixels from the head's point on the screen up to the bar's centre.
    float barLift = 24.0f;
    /// Reference pixels from the screen's edge to a marker's centre.
    float edgeMargin = 70.0f;
    /// Seconds of game time a shot keeps an off-screen enemy's marker up.
    float markerSeconds = 0.6f;
    /// Units above an enemy's position of the point that must be in view for it to count as
    /// on screen (the middle of its body).
    float bodyHeight = 1.9f;

    void onStart() override;
    void onLateUpdate() override;

    static void reflect(ClassBuilder<EnemyHud>& c);

private:
    struct Slot {
        Ref<Enemy> enemy;
        float startHealth = 0;
        int shots = 0;
        double lastShot = -1e9;
        ObjectRef bar;
        Ref<RectTransform> barRect;
        Ref<RectTransform> fillRect;
        ObjectRef marker;
        Ref<RectTransform> markerRect;
    };
    /// A copy of `widget` under this object, named after `e` with `suffix`; null without one.
    SceneObject* copyFor(const ObjectRef& widget, const Enemy& e, const char* suffix);
    const Camera* currentCamera() const;
    void updateBar(Slot& s, const Enemy& e, const Camera& cam);
    void updateMarker(Slot& s, const Enemy& e, const Camera& cam);

    std::vector<Slot> slots_;
    std::vector<Ref<Camera>> cameras_;
};

}  // namespace triform
