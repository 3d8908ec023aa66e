/*
 * Runs a level from its number to its single ending. The number picks the root to show, the spawn
 * point and one of three starting forms; after that the class mostly waits for events. Completion
 * and failure arrive through static events, so whoever raises them needs no handle to the manager,
 * and `isLevelEnd` is the latch both handlers share. Skins take the same route: the stored one is
 * applied at start, later ones come in through setTexture_Runtime.
 */
#include "level/game_play_manager.h"

#include <string>

#include "ads/ad_service.h"
#include "audio/sound_manager_game_play.h"
#include "core/analytics_service.h"
#include "core/game_constatns.h"
#include "core/global_variables.h"
#include "core/mediation_settings.h"
#include "core/stored_balance.h"
#include "core/stored_keys.h"
#include "level/landing_dust.h"
#include "platform/audio/audio_listener.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"
#include "player/game_manager.h"
#include "player/player_orientation_handler.h"
#include "player/third_person_controller.h"
#include "player/vehicle_physics.h"

namespace triform {

Ref<GamePlayManager> GamePlayManager::gsh;
Event<void()> GamePlayManager::LevelComplete;
Event<void()> GamePlayManager::LevelFail;
Event<void(int)> GamePlayManager::setTexture_Runtime;

namespace {
// Added on each completion that gets past the latch, replays of an already opened level included.
constexpr int kLevelReward = 300;

void show(const ObjectRef& o, bool visible) {
    if (SceneObject* obj = o.get()) obj->setActive(visible);
}
}  // namespace

void GamePlayManager::onWake() {
    // A manager that wakes later replaces the handle of an earlier one.
    gsh = Ref<GamePlayManager>(this);
    AnalyticsService::logEvent(world(), std::string(AnalyticsService::levelStartEventName) +
                                            std::to_string(GameConstatns::currentLevelNumber));
}

void GamePlayManager::onEnable() {
    // showAd waits in game time, which would not pass if a scale of 0 were carried into the level.
    world().time().setTimeScale(1.0f);
    listen(LevelComplete, &GamePlayManager::levelComplete);
    listen(LevelFail, &GamePlayManager::levelFial);
    listen(setTexture_Runtime, &GamePlayManager::SetTexture);
    listen(ThirdPersonController::Landed, &GamePlayManager::landed);
    listen(PlayerOrientationHandler::Overturned, &GamePlayManager::overturned);
    listen(GameManager::LevelHasEnded, &GamePlayManager::levelHasEnded);
    // Hidden here, ahead of onStart, so that StartsFromTruck can show them again for the truck
    // levels.
    show(Barriers, false);
}

void GamePlayManager::landed(SceneObject& mover) {
    if (!partcheck) LandingDust::spawnAt(mover);
}

void GamePlayManager::overturned() {
    // Raises the event rather than calling levelFial, so other listeners of LevelFail hear of the
    // overturn too.
    LevelFail.raise();
}

bool GamePlayManager::levelHasEnded() {
    // Turns true as soon as either ending begins, before its dialogue is shown.
    return isLevelEnd;
}

void GamePlayManager::onStart() {
    // The stored index is kept as read, even when SetTexture finds no texture for it.
    previousTexture = world().prefs().getInt(kSelectedRobotKey, kSelectedRobotDefault);
    SetTexture(previousTexture);

    const int level = GameConstatns::currentLevelNumber;
    // Level 3 leaves Levels[2] on and switches the others off. Level 0 compares against -1, which
    // no index equals, so all the roots go off.
    for (std::size_t i = 0; i < Levels.size(); ++i)
        show(Levels[i], static_cast<int>(i) == level - 1);

    // Runs after the level's root is switched on. The starting forms take their pose from
    // spawnPoint, which reads the same level number again.
    switch (level) {
        case 1:
        case 4:
        case 6:
        case 9:
        case 10:
            StartsFromCar();
            break;
        case 5:
        case 7:
            StartsFromTruck();
            break;
        case 2:
        case 8:
            startFromRobot();
            break;
        case 3:
            StartsFromCar();
            break;
        default:
            break;  // no level, no starting form
    }

    if (soundManagerGamePlay* s = soundManagerGamePlayhandler.get()) s->playGp(true);
}

// The two skins are looked up separately, so an index that only one array covers still dresses
// that form and leaves the other alone. The materials are changed in place, and both colours of a
// form get the same texture.
void GamePlayManager::SetTexture(int n) {
    auto pick = [n](const std::vector<std::shared_ptr<const Texture>>& textures) {
        // The sign is tested before the cast, since a negative int would turn into a huge unsigned
        // index.
        return n >= 0 && static_cast<std::size_t>(n) < textures.size()
                   ? textures[static_cast<std::size_t>(n)]
                   : nullptr;
    };
    const auto robotSkin = pick(robotTextures);
    const auto carSkin = pick(carTextures);
    if (robotSkin && robotMaterial_red) robotMaterial_red->mainTexture = robotSkin;
    if (carSkin && carMaterial_red) carMaterial_red->mainTexture = carSkin;
    if (robotSkin && robotMaterial_cyan) robotMaterial_cyan->mainTexture = robotSkin;
    if (carSkin && carMaterial_cyan) carMaterial_cyan->mainTexture = carSkin;
}

SceneObject* GamePlayManager::spawnPoint() const {
    const int i = GameConstatns::currentLevelNumber - 1;
    // Level 10 reads entry 9. A list shorter than the level number gives null, and placeAt then
    // moves nothing.
    if (i < 0 || static_cast<std::size_t>(i) >= spwanPoints.size()) return nullptr;
    return spwanPoints[static_cast<std::size_t>(i)].get();
}

namespace {
void placeAt(const ObjectRef& who, const SceneObject* where) {
    SceneObject* o = who.get();
    // With either side missing the object keeps the pose it has in the scene.
    if (!o || !where) return;
    o->transform().setPosition(where->transform().position());
    o->transform().setEulerAngles(where->transform().eulerAngles());
}
}  // namespace

// The car is placed while the rest is still being set up and activated last, so it does not appear
// at its old pose first. The vehicle manager knows the car as 1 and the truck as 0, and the
// default is set before the selection.
void GamePlayManager::StartsFromCar() {
    placeAt(car, spawnPoint());
    show(robot, false);
    show(roboCam, false);
    show(roboData, false);
    show(TruckCanvas, true);
    if (VehiclePhysics* v = vehicleManager.get()) {
        v->setDefaultVehicle(1);
        v->selectVehicle(1);
    }
    if (SceneObject* c = car.get()) {
        if (auto* listener = c->getComponent<AudioListener>()) listener->setEnabled(true);
        c->setActive(true);
    }
}

void GamePlayManager::StartsFromTruck() {
    show(Barriers, true);
    placeAt(truck, spawnPoint());
    if (SceneObject* t = truck.get()) {
        // The body is found by position, as the second child; reordering the truck's children in
        // the scene would free a different one. It is released after placeAt, so physics takes
        // over from the spawn pose.
        if (SceneObject* body = t->child(1)) {
            if (auto* rb = body->getComponent<Rigidbody>()) rb->setKinematic(false);
        }
    }
    show(robot, false);
    show(roboCam, false);
    show(roboData, false);
    if (VehiclePhysics* v = vehicleManager.get()) {
        v->setDefaultVehicle(0);
        v->selectVehicle(0);
    }
    show(TruckCanvas, true);
    // These two calls follow selectVehicle, so they have the last word on which vehicle is active.
    show(car, false);
    show(truck, true);
}

void GamePlayManager::startFromRobot() {
    placeAt(robot, spawnPoint());
    // The hidden car waits at the spawn too: the first switch (to robot, in level 8) takes the
    // walking robot's pose from it.
    placeAt(car, spawnPoint());
    show(TruckCanvas, false);
    show(car, false);
    show(truck, false);
    // The driving camera goes off before the robot's comes on. This is the one starting form that
    // touches MainCamera.
    show(MainCamera, false);
    show(robot, true);
    show(roboCam, true);
    show(roboData, true);
}

void GamePlayManager::levelComplete() {
    if (isLevelEnd) return;
    // Set before any other step, so an event raised again from further down finds the level
    // already ended and pays nothing twice.
    isLevelEnd = true;
    if (soundManagerGamePlay* s = soundManagerGamePlayhandler.get()) {
        // The level music stops first, so the jingle does not play over it.
        s->StopGP();
        s->playLevelComplete();
    }
    show(LevelCompleteDilogue, true);
    PreferenceStore& prefs = world().prefs();
    const int unlocked = prefs.getInt(kUnlockLevelKey, kUnlockLevelDefault);
    const int level = GameConstatns::currentLevelNumber;
    AnalyticsService::logEvent(world(), "level_complete" + std::to_string(level));
    const int next = level + 1;
    // The stored number only grows: with 4 unlocked, finishing level 4 stores 5, while replaying
    // level 2 leaves 4. A level entered with isWatchVideoLevel set opens nothing.
    if (next > unlocked && !GlobalVariables::isWatchVideoLevel) prefs.setInt(kUnlockLevelKey, next);
    const int balance = addToStoredBalance(prefs, kXpKey, kXpDefault, kLevelReward);
    // Shows the balance returned by the call, not the reward alone.
    if (Text* label = completeRewad.get()) label->text = "   " + std::to_string(balance);
    startRoutine(showAd());
}

// Mirrors levelComplete behind the same latch but touches neither the XP nor the unlocked level.
void GamePlayManager::levelFial() {
    if (isLevelEnd) return;
    isLevelEnd = true;
    soundManagerGamePlay* s = soundManagerGamePlayhandler.get();
    if (s) s->StopGP();
    AnalyticsService::logEvent(world(),
                               "level_fail" + std::to_string(GameConstatns::currentLevelNumber));
    if (s) s->playLevelFail();
    show(LevelFailDilogue, true);
    startRoutine(showAd());
}

Routine GamePlayManager::showAd() {
    co_await waitSeconds(0.2);
    // Looked up after the wait, so the pointer is not held across the suspension; without a
    // service the routine simply ends.
    if (AdService* ads = AdService::instance()) {
        ads->requestInterstitial(MediationSettings::interOnSelectionAdUnitId);
        ads->showInterstitial(MediationSettings::interOnSelectionAdUnitId);
    }
}

// Needs no level end and does not look at the latch; it uses a different ad unit from showAd.
void GamePlayManager::ads() {
    if (AdService* a = AdService::instance()) {
        a->requestInterstitial(MediationSettings::interOnModeSelection);
        a->showInterstitial(MediationSettings::interOnModeSelection);
    }
}

// Static members outlive a scene, so listeners would otherwise carry over. Clearing also cuts off
// a manager that is still enabled, so call it when none is in use. The events of other classes
// that onEnable listens to are not cleared here.
void GamePlayManager::resetShared() {
    gsh = {};
    LevelComplete.clear();
    LevelFail.clear();
    setTexture_Runtime.clear();
}

void GamePlayManager::reflect(ClassBuilder<GamePlayManager>& c) {
    // The strings repeat the members' spelling, odd ones included. Static members are registered
    // by plain pointer as no instance holds them. landed, overturned and levelHasEnded are not
    // listed; onEnable hooks them up.
    c.staticField("gsh", &gsh)
        .field("Levels", &GamePlayManager::Levels)
        .field("spwanPoints", &GamePlayManager::spwanPoints)
        .field("car", &GamePlayManager::car)
        .field("truck", &GamePlayManager::truck)
        .field("robot", &GamePlayManager::robot)
        .field("roboCam", &GamePlayManager::roboCam)
        .field("TruckCanvas", &GamePlayManager::TruckCanvas)
        .field("roboData", &GamePlayManager::roboData)
        .field("MainCamera", &GamePlayManager::MainCamera)
        .field("LevelCompleteDilogue", &GamePlayManager::LevelCompleteDilogue)
        .field("completeRewad", &GamePlayManager::completeRewad)
        .field("LevelFailDilogue", &GamePlayManager::LevelFailDilogue)
        .field("Barriers", &GamePlayManager::Barriers)
        .field("Level3Cars", &GamePlayManager::Level3Cars)
        .field("vehicleManager", &GamePlayManager::vehicleManager)
        .field("soundManagerGamePlayhandler", &GamePlayManager::soundManagerGamePlayhandler)
        .field("robotMaterial_red", &GamePlayManager::robotMaterial_red)
        .field("carMaterial_red", &GamePlayManager::carMaterial_red)
        .field("carMaterial_cyan", &GamePlayManager::carMaterial_cyan)
        .field("robotMaterial_cyan", &GamePlayManager::robotMaterial_cyan)
        .field("robotTextures", &GamePlayManager::robotTextures)
        .field("carTextures", &GamePlayManager::carTextures)
        .field("ground_particles", &GamePlayManager::ground_particles)
        .field("partcheck", &GamePlayManager::partcheck)
        .event("LevelComplete", &LevelComplete)
        .event("LevelFail", &LevelFail)
        .event("setTexture_Runtime", &setTexture_Runtime)
        .field("isLevelEnd", &GamePlayManager::isLevelEnd)
        .field("previousTexture", &GamePlayManager::previousTexture)
        .method("SetTexture", &GamePlayManager::SetTexture)
        .method("StartsFromCar", &GamePlayManager::StartsFromCar)
        .method("StartsFromTruck", &GamePlayManager::StartsFromTruck)
        .method("startFromRobot", &GamePlayManager::startFromRobot)
        .method("levelComplete", &GamePlayManager::levelComplete)
        .method("levelFial", &GamePlayManager::levelFial)
        .method("ads", &GamePlayManager::ads);
}

}  // namespace triform
