#pragma once
// Autoplay: the scenario command `autoplay SECONDS`. It plays the active level as a player
// would, following the route the level's scene data carries (the RoutePoint children of the
// level root's "Route" object, in order), until the level ends or SECONDS of game time pass.
//
// It touches only what a player can touch: the driving buttons (accelerator and reverse, found
// by their VehicleStandardInput press bindings), the "Horizontal" and "Vertical" axes (a tilt
// or stick: steering in the vehicle, turning and walking on foot), the robot's jump button and
// the switch button. It looks at the screen as a player does: where the player's vehicle or
// robot (the object tagged "Player") stands, where it heads and how fast it goes.
//
// Driving: the steering axis follows the heading error (full lock at 20 degrees), the
// accelerator is held below the point's speed (less in sharp turns) and the reverse button
// brakes above it; a vehicle that stays stuck with the accelerator held backs off for a moment
// with the wheels turned the other way. Walking: the turn axis follows the heading error, and
// the robot walks once it faces within 45 degrees of the point.
//
// A drive, walk or stop whose player disappears (delivered at a hand-over trigger) is over; the
// next step waits until a player is there again (the second car of levels 4 and 10).
//
// It never fails by itself: a level without a route, or a route it cannot finish, ends with
// the time spent. Everything held is let go at the end. A game paused by the scenario (time
// scale 0) ends it after SECONDS of real time.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/math.h"

namespace triform {

class Button;
class RoutePoint;
class ScenarioSession;
class SceneObject;
class World;

class Autoplay {
public:
    /// Plays on `session`'s world; `narrate` hears what the player does (may be empty).
    Autoplay(ScenarioSession& session, std::function<void(const std::string&)> narrate);

    /// Called after every frame played (tests look at the level along the way); may be empty.
    void onFrame(std::function<void()> after) { afterFrame_ = std::move(after); }

    /// Plays until the level ends or `seconds` of game time have passed.
    void run(double seconds);

private:
    struct Held {
        Button* button = nullptr;
        bool down = false;
    };

    World& world();
    bool levelOver() const;
    /// The route of the current level, in order (empty without one).
    std::vector<RoutePoint*> route() const;
    /// One frame's decisions for `point`; true when the step is done.
    bool step(RoutePoint& point);
    bool drive(RoutePoint& point, SceneObject& player);
    bool walk(RoutePoint& point, SceneObject& player);
    bool stop(SceneObject& player);
    bool switchForm();
    bool jump();
    /// Holds or lets go of a driving button (VehicleStandardInput.METHOD bound on press).
    void hold(Held& held, const char* method, bool down);
    void letGoOfEverything();
    void setAxis(const char* name, float value);
    /// The active button whose `list` binds CLASS.METHOD, or nullptr.
    Button* findButton(const char* cls, const char* method, bool click) const;
    /// Heading error in degrees from `player`'s forward to `target`, right positive.
    static float headingError(const SceneObject& player, Vec3 target);
    static float flatDistance(Vec3 a, Vec3 b);
    /// What the player does at `point`, for the narration.
    static std::string sentence(const RoutePoint& point);

    ScenarioSession& session_;
    std::function<void(const std::string&)> narrate_;
    std::function<void()> afterFrame_;
    Held accelerator_, reverse_;
    // What the player saw last frame.
    const SceneObject* lastPlayer_ = nullptr;
    Vec3 lastPosition_{};
    float speed_ = 0;  // units per second along the player's forward axis
    // The step under way.
    double stepStart_ = 0;
    bool stepBegun_ = false;
    bool tapped_ = false;
    bool stepSawPlayer_ = false;  // the step has had a player to steer
    double stuckSince_ = -1;
    double backOffUntil_ = -1;
};

}  // namespace triform
