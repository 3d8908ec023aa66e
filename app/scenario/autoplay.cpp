/*
 * Plays a level by turning its route points into button presses and axis values, one decision per
 * frame. The run loop asks step what to do for the current point, lets the session run a frame,
 * then measures the player's speed from how far it moved. The next decision uses that speed. Step
 * keeps its own start time and flags, which are reset when a new point begins, and passes the work
 * to a method for each action. Buttons stay pressed between frames until a later decision or the
 * end of the run releases them.
 */
#include "app/scenario/autoplay.h"

#include <algorithm>
#include <cmath>

#include "app/scenario/scenario_session.h"
#include "core/game_constatns.h"
#include "level/game_play_manager.h"
#include "level/route_point.h"
#include "platform/ui/button.h"
#include "player/game_manager.h"
#include "player/vehicle_controller.h"

namespace triform {

namespace {
constexpr float kFullLockDegrees = 20.0f;  // heading error that takes full steering
constexpr float kWalkTurnDegrees = 30.0f;  // heading error that takes a full turn on foot
constexpr float kFaceDegrees = 45.0f;      // on foot: walk only once facing this closely
constexpr double kStuckSeconds = 1.5;      // accelerator held, no way made: stuck
constexpr double kBackOffSeconds = 1.2;    // then reverse this long
constexpr float kPassedRadii = 3.0f;       // a point this many radii away ...
constexpr float kBehindDegrees = 100.0f;   // ... and this far off the heading is passed
constexpr double kSwitchSettleSeconds = 0.3;
constexpr double kStopTimeout = 6.0;
constexpr float kStandStill = 0.3f;  // units per second

float clampUnit(float v) {
    return std::max(-1.0f, std::min(1.0f, v));
}
}  // namespace

Autoplay::Autoplay(ScenarioSession& session, std::function<void(const std::string&)> narrate)
    : session_(session), narrate_(std::move(narrate)) {}

World& Autoplay::world() {
    return session_.world();
}

// A missing manager counts as over, so a run outside a level ends before its first frame.
bool Autoplay::levelOver() const {
    const GamePlayManager* m = GamePlayManager::gsh.get();
    return !m || m->isLevelEnd;
}

std::vector<RoutePoint*> Autoplay::route() const {
    std::vector<RoutePoint*> points;
    const GamePlayManager* m = GamePlayManager::gsh.get();
    // Level numbers start at 1 and the list at 0: level 3 is Levels[2]. A number outside the list
    // gives an empty route.
    const int i = GameConstatns::currentLevelNumber - 1;
    if (!m || i < 0 || static_cast<std::size_t>(i) >= m->Levels.size()) return points;
    const SceneObject* level = m->Levels[static_cast<std::size_t>(i)].get();
    const SceneObject* r = level ? level->findChild("Route") : nullptr;
    if (!r) return points;
    for (SceneObject* c : r->children())
        if (auto* p = c->getComponent<RoutePoint>()) points.push_back(p);
    return points;
}

void Autoplay::run(double seconds) {
    const std::vector<RoutePoint*> points = route();
    if (points.empty() && narrate_) narrate_("autoplay finds no route in this level");
    // The limit is on game time, the frame bound on real time: 10 seconds at 60 frames per second
    // allow at most 600 frames. At half time scale those 600 frames pass only 5 seconds of game
    // time, so the frame bound ends the run.
    const double startGame = session_.gameTime();
    // Real-time bound as well, so a paused game cannot hold the command for ever.
    const auto maxFrames = static_cast<std::int64_t>(std::ceil(seconds * session_.frameRate()));
    std::size_t next = 0;
    for (std::int64_t frame = 0; frame < maxFrames; ++frame) {
        if (levelOver() || session_.gameTime() - startGame >= seconds) break;
        // At most one point is finished per frame. Once the route is used up the loop goes on
        // running frames, so the level can still reach its end.
        if (next < points.size() && step(*points[next])) {
            ++next;
            stepBegun_ = false;
        }
        session_.runFrames(1);
        // What the player sees after the frame: the vehicle's pace along its heading.
        const SceneObject* player = world().findWithTag("Player");
        const float dt = world().time().deltaTime();
        // Speed needs the same object in two successive frames; otherwise the gap between two
        // players' positions would count as movement. Moving 0.2 units forward in 0.02 seconds
        // gives 10, and reversing gives a negative speed. With no time passed the old speed stays.
        if (player && player == lastPlayer_ && dt > 0) {
            const Vec3 moved = player->transform().position() - lastPosition_;
            const Vec3 fwd = player->transform().forward();
            speed_ = moved.dot(fwd) / dt;
        } else if (player != lastPlayer_) {
            speed_ = 0;
        }
        lastPlayer_ = player;
        if (player) lastPosition_ = player->transform().position();
        if (afterFrame_) afterFrame_();
    }
    letGoOfEverything();
}

// An empty sentence means nothing is narrated when the step begins.
std::string Autoplay::sentence(const RoutePoint& point) {
    const std::string where = point.object().name();
    switch (point.action) {
        case RouteAction::drive:
            return "you drive towards " + where;
        case RouteAction::walk:
            return "you walk towards " + where;
        case RouteAction::stop:
            return "you brake to a stop";
        case RouteAction::jump:
            return "you jump";
        case RouteAction::wait:
            return "you wait";
        case RouteAction::switchForm:
            break;  // its tap is told when it happens
    }
    return {};
}

bool Autoplay::step(RoutePoint& point) {
    const double now = session_.gameTime();
    // The first call for a point clears what the last point left behind. The -1 values mean that
    // no stuck time or back-off is running.
    if (!stepBegun_) {
        stepBegun_ = true;
        stepStart_ = now;
        tapped_ = false;
        stepSawPlayer_ = false;
        stuckSince_ = -1;
        backOffUntil_ = -1;
        if (const std::string what = sentence(point); narrate_ && !what.empty()) narrate_(what);
    }
    const double elapsed = now - stepStart_;
    if (point.action == RouteAction::wait) {
        letGoOfEverything();
        return elapsed >= point.seconds;
    }
    // Switching and jumping come before the player check, because they need only their buttons and
    // the player may be absent during a switch.
    if (point.action == RouteAction::switchForm) return switchForm();
    if (point.action == RouteAction::jump) return jump();
    SceneObject* player = world().findWithTag("Player");
    if (!player) {
        // Gone while this step drove it (delivered at a hand-over): the step is over. Not yet
        // there (between forms, or before the next car comes): nothing to steer yet.
        letGoOfEverything();
        return stepSawPlayer_;
    }
    stepSawPlayer_ = true;
    if (point.action == RouteAction::stop) return stop(*player) || elapsed > kStopTimeout;
    // A point with 0 seconds has no time limit, so a drive or walk then goes on until it arrives
    // or the run ends.
    const bool timedOut = point.seconds > 0 && elapsed > point.seconds;
    if (point.action == RouteAction::walk) return walk(point, *player) || timedOut;
    return drive(point, *player) || timedOut;
}

// Steers for one frame and returns true on arrival. Arrival leaves the controls as they are, so
// the car rolls on into the next step.
bool Autoplay::drive(RoutePoint& point, SceneObject& player) {
    const Vec3 target = point.object().transform().position();
    const float distance = flatDistance(player.transform().position(), target);
    if (distance <= point.radius) return true;
    const double now = session_.gameTime();
    const float error = headingError(player, target);
    // Close by and already behind: passed. Turning back for it would only circle it.
    if (distance <= kPassedRadii * point.radius && std::fabs(error) > kBehindDegrees) return true;
    if (now < backOffUntil_) {
        // Backing off an obstacle: wheels the other way, reverse held (it drives backwards
        // once the car stands).
        setAxis("Horizontal", error > 0 ? -1.0f : 1.0f);
        hold(accelerator_, "raceForwardPointer", false);
        hold(reverse_, "raceReversePointer", true);
        return false;
    }
    setAxis("Horizontal", clampUnit(error / kFullLockDegrees));
    // Slows for turns: 45 degrees off halves the point's speed, and from 58.5 degrees on it stays
    // at 35 percent, so the car still moves enough to turn.
    const float wanted = point.speed * std::max(0.35f, 1.0f - std::fabs(error) / 90.0f);
    // The gap between the two limits stops the buttons from flickering. For a wanted speed of 10
    // the accelerator is held below 9.7 and the brake above 11, and between them the car coasts.
    const bool faster = speed_ < wanted - 0.3f;
    const bool slower = speed_ > wanted + 1.0f;
    hold(accelerator_, "raceForwardPointer", faster);
    hold(reverse_, "raceReversePointer", slower && speed_ > 0.5f);
    // Stuck: the accelerator held, and no way made.
    if (faster && std::fabs(speed_) < kStandStill && now - stepStart_ > 1.0) {
        if (stuckSince_ < 0) stuckSince_ = now;
        if (now - stuckSince_ > kStuckSeconds) {
            backOffUntil_ = now + kBackOffSeconds;
            // Cleared so that after backing off the car gets the full stuck time again before the
            // next try.
            stuckSince_ = -1;
        }
    } else {
        stuckSince_ = -1;
    }
    return false;
}

// Lets go of the driving buttons first, since a drive step may have left one held.
bool Autoplay::walk(RoutePoint& point, SceneObject& player) {
    const Vec3 target = point.object().transform().position();
    hold(accelerator_, "raceForwardPointer", false);
    hold(reverse_, "raceReversePointer", false);
    if (flatDistance(player.transform().position(), target) <= point.radius) {
        setAxis("Vertical", 0);
        setAxis("Horizontal", 0);
        return true;
    }
    const float error = headingError(player, target);
    // An error of 15 degrees gives half a turn, 30 or more a full one. Until the error is under 45
    // degrees the robot turns on the spot.
    setAxis("Horizontal", clampUnit(error / kWalkTurnDegrees));
    setAxis("Vertical", std::fabs(error) < kFaceDegrees ? 1.0f : 0.0f);
    return false;
}

bool Autoplay::stop(SceneObject&) {
    setAxis("Horizontal", 0);
    hold(accelerator_, "raceForwardPointer", false);
    // Only forward motion is braked: holding reverse on a car that already stands would drive it
    // backwards.
    const bool rolling = speed_ > kStandStill;
    hold(reverse_, "raceReversePointer", rolling);
    return !rolling && std::fabs(speed_) <= kStandStill;
}

// Spans several frames: waits out a swap already running, taps once, then waits for the new swap
// to finish.
bool Autoplay::switchForm() {
    letGoOfEverything();
    GameManager* forms = GameManager::share.get();
    if (!forms) return true;
    const double elapsed = session_.gameTime() - stepStart_;
    if (!tapped_) {
        if (forms->swappingInProgres) return false;
        Button* b = findButton("GameManager", "swap", true);
        if (!b) return true;  // no switch button in this level: nothing to tap
        if (narrate_) narrate_("you tap " + b->object().path());
        b->pointerDown();
        b->pointerUp();
        b->click();
        tapped_ = true;
        // Restarts the step's clock at the tap, so the settle time is counted from there and not
        // from the start of the step.
        stepStart_ = session_.gameTime();
        return false;
    }
    return !forms->swappingInProgres && elapsed >= kSwitchSettleSeconds;
}

// Done after one call, whether or not a jump button was found.
bool Autoplay::jump() {
    Button* b = findButton("ThirdPersonController", "jump", false);
    if (b) {
        b->pointerDown();
        b->pointerUp();
    }
    return true;
}

// Sends a pointer event only when the wanted state changes, so it can be called every frame.
void Autoplay::hold(Held& held, const char* method, bool down) {
    if (held.down == down && (held.button || !down)) return;
    if (down) {
        held.button = findButton("VehicleStandardInput", method, false);
        // The state stays up when no button is found, so the next frame searches again.
        if (!held.button) return;
        held.button->pointerDown();
    } else if (held.button) {
        // The release goes to the button that took the press. A new search could miss it, because
        // it passes over buttons that do not take input.
        held.button->pointerUp();
    }
    held.down = down;
}

void Autoplay::letGoOfEverything() {
    hold(accelerator_, "raceForwardPointer", false);
    hold(reverse_, "raceReversePointer", false);
    setAxis("Horizontal", 0);
    setAxis("Vertical", 0);
}

void Autoplay::setAxis(const char* name, float value) {
    world().input().setAxis(name, value);
}

Button* Autoplay::findButton(const char* cls, const char* method, bool click) const {
    for (Button* b : session_.world().componentsOf<Button>(true)) {
        if (!b->takesInput()) continue;
        for (const Binding& binding : click ? b->onClick : b->onPointerDown) {
            const ClassInfo* info = binding.targetClass();
            if (info && info->name() == cls && binding.method == method) return b;
        }
    }
    return nullptr;
}

// Uses only x and z, so height does not matter. Facing (0, 1) with the target at (1, 1), cross and
// dot are both 1, which gives 45 degrees to the right. The result lies between -180 and 180.
float Autoplay::headingError(const SceneObject& player, Vec3 target) {
    const Vec3 fwd = player.transform().forward();
    const Vec3 to = target - player.transform().position();
    const float cross = fwd.z * to.x - fwd.x * to.z;  // right of the heading is positive
    const float dot = fwd.x * to.x + fwd.z * to.z;
    return std::atan2(cross, dot) * 57.29578f;
}

float Autoplay::flatDistance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace triform
