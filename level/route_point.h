#pragma once
// RoutePoint: one step of the way a player takes through a level, as scene data. Each level
// root carries a "Route" object whose children, in order, are its points; the object's world
// position is where the step leads. The game never reads a route: it is what the scenario
// command `autoplay` follows, pressing only what a player can press.
//
// Actions (`action`):
//   "drive"   steer the vehicle towards the point with the accelerator held up to `speed`
//             (units per second); done within `radius` units (on the ground plane)
//   "walk"    walk the robot or dinosaur towards the point; done within `radius`
//   "stop"    brake until the vehicle stands still
//   "switch"  tap the switch button once and wait until the switch is over
//   "jump"    press the robot's jump button once
//   "wait"    let go of everything for `seconds` of game time
// `seconds` also bounds a drive or a walk: past it (when above 0) the step counts as done, so a
// route cannot hang on a point it keeps missing. An action the list does not name is refused
// when the scene loads, with the file and line.

#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

/// What a route point asks of the player ("switch" in scene files for switchForm).
enum class RouteAction { drive, walk, stop, switchForm, jump, wait };

template <>
struct EnumNames<RouteAction> {
    static constexpr std::pair<const char*, RouteAction> values[] = {
        {"drive", RouteAction::drive}, {"walk", RouteAction::walk},
        {"stop", RouteAction::stop},   {"switch", RouteAction::switchForm},
        {"jump", RouteAction::jump},   {"wait", RouteAction::wait}};
};

class RoutePoint : public Component {
public:
    RouteAction action = RouteAction::drive;
    /// Units per second the vehicle is held to on its way here.
    float speed = 12.0f;
    /// Units from the point at which the step is done.
    float radius = 4.0f;
    /// "wait": how long; "drive" / "walk": at most this long (0: no limit).
    float seconds = 0.0f;

    static void reflect(ClassBuilder<RoutePoint>& c);
};

}  // namespace triform
