/*
 * Runs the form switch as a small state machine: the form flags, set at wake from the level
 * number, decide which switch a press starts. swap() filters the press, then one of three form
 * methods changes flags, icons and controls at once and starts a routine that finishes the switch
 * later. The models are moved by handlers of RobotController's static events, so a rig must be
 * listening before a press can change the form. swappingInProgres spans the time from the press to
 * the routine's end and keeps a second press from starting another switch.
 */
#include "player/game_manager.h"

#include <string>

#include "audio/sound_manager_game_play.h"
#include "core/game_constatns.h"
#include "core/game_settings.h"
#include "core/scene_names.h"
#include "platform/animation/animator.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "player/robot_controller.h"
#include "player/vehicle_physics.h"

namespace triform {

Event<bool()> GameManager::LevelHasEnded;

Ref<GameManager> GameManager::share;
GameManager::carStatus GameManager::CarStatus;
GameManager::carIndex GameManager::CarIndex;

namespace {
// An unset reference is skipped, so the callers need no null checks of their own.
void show(const ObjectRef& o, bool visible) {
    if (SceneObject* obj = o.get()) obj->setActive(visible);
}
}  // namespace

void GameManager::onWake() {
    share = Ref<GameManager>(this);
    SceneObject* v = vehicle.get();
    r = Ref<Rigidbody>(v ? v->getComponent<Rigidbody>() : nullptr);

    // The level number is read just here, so it must be set before this object wakes; a later
    // change leaves the flags and icons as they are.
    switch (GameConstatns::currentLevelNumber) {
        case 1:
        case 4:
        case 6:
        case 9:
        case 10:
            isCar = true;
            showIcons(false, true, true);
            break;
        case 3:
        case 8:
            isCar = true;
            showIcons(true, false, false);
            break;
        case 5:
        case 7:
            show(SwapButton, false);
            isRobot = true;
            break;
        case 2:
            show(SwapButton, true);
            isRobot = true;
            break;
        default:
            break;  // no form: a press only stops the button's animator
    }
}

void GameManager::onEnable() {
    listen(CarStatus, &GameManager::SetCarStatus);
    listen(CarIndex, &GameManager::SetCarIndex);
}

// swap() tests isCar first, so true makes the next press a switch to robot even while isRobot is
// set. False hands the choice to the other two flags, and with neither set a press changes no
// form.
void GameManager::SetCarStatus(bool b) {
    isCar = b;
}

// SwapDino and the form flags stay as they are. After n = 2 the next switch to robot passes 2 to
// the rig, which then works with the cyan car and robot.
void GameManager::SetCarIndex(int n) {
    show(SwapRobot, true);
    show(SwapCar, false);
    currentCarNumber = n;
}

void GameManager::showIcons(bool car, bool robot, bool dino) {
    show(SwapCar, car);
    show(SwapRobot, robot);
    show(SwapDino, dino);
}

// Takes the cue as a member pointer, so the test for a missing sound player stands in one place.
void GameManager::playCue(void (soundManagerGamePlay::*cue)()) {
    if (soundManagerGamePlay* s = soundManagerGamePlayhandler.get()) (s->*cue)();
}

// Asked before a form method runs, because those methods change flags and icons at once: without a
// handler the controls would change while no model moved.
template <class E>
bool GameManager::rigListens(const E& e, const char* eventName) {
    if (!e.empty()) return true;
    world().logError(std::string("GameManager: no transformation rig listens to ") + eventName +
                     "; the switch is ignored");
    return false;
}

// The animator is stopped after the guards but before the rig check. The flags are tried in the
// order car, robot, dinosaur, and the first one set decides.
void GameManager::swap() {
    if (swappingInProgres || !switchAllowed()) return;
    if (SceneObject* button = SwapButton.get())
        if (Animator* pulse = button->getComponent<Animator>()) pulse->setEnabled(false);
    if (isCar) {
        if (rigListens(RobotController::toRobot, "toRobot")) toRobotForm();
    } else if (isRobot) {
        if (rigListens(RobotController::toDino, "toDino")) toDinoForm();
    } else if (isDino) {
        if (rigListens(RobotController::setCar, "setCar")) toCarForm();
    }
}

// The hold and the pause are tested first, so LevelHasEnded is raised just for a press that could
// otherwise go through.
bool GameManager::switchAllowed() {
    if (switchHeld_ || world().time().timeScale() == 0) return false;
    return !LevelHasEnded.raise();
}

void GameManager::toRobotForm() {
    playCue(&soundManagerGamePlay::TransformToRobot);
    showIcons(false, false, true);
    show(RobotRelatedData, true);
    show(Robot, true);
    RobotController::toRobot.raise(currentCarNumber);
    show(vehicleCanvas, false);
    // Set before the routine starts: the routine clears it, and setting it afterwards could undo
    // that and block later presses.
    swappingInProgres = true;
    startRoutine(toRobot(RobotController::toRobotLength.raise()));
    isCar = false;
    isRobot = true;
    show(Robot_Atttact, true);
}

// The length asked of the rig does not time this switch: RobotController answers 0 for the
// dinosaur, and the routine still waits 1.25 s.
void GameManager::toDinoForm() {
    isDino = true;
    isCar = false;
    isRobot = false;
    playCue(&soundManagerGamePlay::TransformToCar);
    showIcons(true, false, false);
    RobotController::toDino.raise(currentCarNumber);
    swappingInProgres = true;
    show(Robot_Atttact, false);
    show(Dino_Attack, true);
    startRoutine(toDino(RobotController::toDinoLength.raise()));
}

// Raises no model event itself: the routine raises setCar and, after the wait, toCar. That wait is
// the length the rig reports, so a clip of 2 s gives a switch of 2 s.
void GameManager::toCarForm() {
    isDino = false;
    isCar = true;
    isRobot = false;
    playCue(&soundManagerGamePlay::TransformToCar);
    showIcons(false, true, false);
    swappingInProgres = true;
    show(Robot_Atttact, false);
    show(Dino_Attack, false);
    const float d = RobotController::toCarLength.raise();
    startRoutine(tocar(d));
}

// For set 1 the rig waits for its clip in a routine of its own, so this fixed wait and the clip
// may end in either order.
Routine GameManager::toRobot(float /*delay*/) {
    co_await waitSeconds(kFormSwitchSeconds);
    if (!RobotController::setRobot.empty()) RobotController::setRobot.raise(currentCarNumber);
    show(RobotCam, true);
    swappingInProgres = false;
}

Routine GameManager::toDino(float /*delay*/) {
    co_await waitSeconds(kFormSwitchSeconds);
    show(RobotCam, true);
    swappingInProgres = false;
}

// For set 1 setCar starts the clip on the robot model and toCar replaces that model with the car,
// so the wait between them has to cover the clip. selectVehicle comes after toCar, when that car
// has its new pose and has been shown.
Routine GameManager::tocar(float delay) {
    RobotController::setCar.raise(currentCarNumber);
    co_await waitSeconds(delay);
    RobotController::toCar.raise(currentCarNumber);
    show(MainCamera, true);
    if (SceneObject* cam = MainCamera.get())
        if (VehiclePhysics* physics = cam->getComponent<VehiclePhysics>())
            physics->selectVehicle(currentCarNumber);
    show(vehicleCanvas, true);
    show(RobotCam, false);
    // No wait follows, so no press can come between clearing the flag and hiding the robot's
    // objects.
    swappingInProgres = false;
    show(RobotRelatedData, false);
}

void GameManager::restart() {
    world().loadSceneAsync(kGamePlayScene);
}

// `name` is a settings key, not an address; an empty answer counts as missing.
void GameManager::openLink(std::string_view name) {
    const std::string address = GameSettings::link(name);
    if (address.empty()) {
        world().logError("GameManager: the settings hold no address for the link \"" +
                         std::string(name) + "\"");
        return;
    }
    world().openUrl(address);
}

void GameManager::rateus() {
    openLink(GameSettings::kLinkGamePlayOtherTitle1);
}
void GameManager::moreGames() {
    openLink(GameSettings::kLinkGamePlayOtherTitle2);
}
void GameManager::otherGame() {
    openLink(GameSettings::kLinkGamePlayOtherTitle3);
}

// Static members outlive a scene and its objects, so a fresh start has to empty them explicitly.
void GameManager::resetShared() {
    share = {};
    CarStatus.clear();
    CarIndex.clear();
}

// The strings do not follow the identifiers: renaming a member in C++ leaves its registered name
// as written here.
void GameManager::reflect(ClassBuilder<GameManager>& c) {
    c.staticField("share", &share)
        .field("MainCamera", &GameManager::MainCamera)
        .field("Robot", &GameManager::Robot)
        .field("RobotCam", &GameManager::RobotCam)
        .field("vehicleCanvas", &GameManager::vehicleCanvas)
        .field("RobotRelatedData", &GameManager::RobotRelatedData)
        .field("SwapButton", &GameManager::SwapButton)
        .field("SwapCar", &GameManager::SwapCar)
        .field("SwapRobot", &GameManager::SwapRobot)
        .field("SwapDino", &GameManager::SwapDino)
        .field("vehicle", &GameManager::vehicle)
        .field("r", &GameManager::r)
        .field("soundManagerGamePlayhandler", &GameManager::soundManagerGamePlayhandler)
        .field("swappingInProgres", &GameManager::swappingInProgres)
        .field("isCar", &GameManager::isCar)
        .field("isRobot", &GameManager::isRobot)
        .field("isDino", &GameManager::isDino)
        .field("currentCarNumber", &GameManager::currentCarNumber)
        .event("CarStatus", &CarStatus)
        .event("CarIndex", &CarIndex)
        .field("isReady", &GameManager::isReady)
        .field("Robot_Atttact", &GameManager::Robot_Atttact)
        .field("Dino_Attack", &GameManager::Dino_Attack)
        .field("Firepart", &GameManager::Firepart)
        .field("waitTime", &GameManager::waitTime)
        .field("timer", &GameManager::timer)
        .method("swap", &GameManager::swap)
        .method("restart", &GameManager::restart)
        .method("rateus", &GameManager::rateus)
        .method("moreGames", &GameManager::moreGames)
        .method("otherGame", &GameManager::otherGame)
        .method("SetCarStatus", &GameManager::SetCarStatus)
        .method("SetCarIndex", &GameManager::SetCarIndex);
}

}  // namespace triform
