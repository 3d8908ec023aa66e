#pragma once
// GamePlayManager: turns the shared level number into a playable level and closes the level.
//
// Wake: publishes `gsh`, logs the level-start analytics event. Enable: normal speed, listens
// to LevelComplete / LevelFail / setTexture_Runtime and to the player's Landed and Overturned,
// hides the barriers. Start: applies the stored skin, shows only the chosen level's root, places
// the starting form (car, truck or robot) at the level's spawn point, starts the level music. The
// first of levelComplete and levelFial ends the level; the other is ignored. Both show their
// dialogue and, 0.2 s of game time later, request and show an interstitial.
//
// Decisions of ours:
// - Level3Cars: the manager leaves the group as the scene authored it, in every level. The
//   scene shows the group only inside level 3's own root, so it is seen in level 3 alone
//   without the manager touching it.
// - A level that starts on foot (2, 8) also puts the hidden car at the spawn point: the switch
//   to robot takes the walking robot's pose from the car, which would otherwise stand wherever
//   the scene left it (outside the level).
// - A level number outside 1 to 10 shows no level and places no form; the music still starts.
// - Skin indexes outside the texture arrays leave the materials as they are (a damaged
//   preference cannot blank the car).

#include <memory>
#include <vector>

#include "platform/scene/assets.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class Text;
class VehiclePhysics;
class soundManagerGamePlay;

class GamePlayManager : public Component {
public:
    static Ref<GamePlayManager> gsh;

    std::vector<ObjectRef> Levels;
    std::vector<ObjectRef> spwanPoints;
    ObjectRef car;
    ObjectRef truck;
    ObjectRef robot;
    ObjectRef roboCam;
    ObjectRef TruckCanvas;
    ObjectRef roboData;
    ObjectRef MainCamera;
    ObjectRef LevelCompleteDilogue;
    Ref<Text> completeRewad;
    ObjectRef LevelFailDilogue;
    ObjectRef Barriers;
    ObjectRef Level3Cars;
    Ref<VehiclePhysics> vehicleManager;
    Ref<soundManagerGamePlay> soundManagerGamePlayhandler;
    std::shared_ptr<Material> robotMaterial_red;
    std::shared_ptr<Material> carMaterial_red;
    std::shared_ptr<Material> carMaterial_cyan;
    std::shared_ptr<Material> robotMaterial_cyan;
    std::vector<std::shared_ptr<const Texture>> robotTextures;
    std::vector<std::shared_ptr<const Texture>> carTextures;
    ObjectRef ground_particles;
    bool partcheck = false;

    static Event<void()> LevelComplete;
    static Event<void()> LevelFail;
    static Event<void(int)> setTexture_Runtime;

    bool isLevelEnd = false;
    int previousTexture = 0;

    void onWake() override;
    void onEnable() override;
    void onStart() override;

    /// Dresses the four skin materials with skin index n (0 to 4).
    void SetTexture(int n);
    void StartsFromCar();
    void StartsFromTruck();
    void startFromRobot();
    /// Handler of LevelComplete: pays 300 XP, opens the next level, shows the dialogue.
    void levelComplete();
    /// Handler of LevelFail (spelled so).
    void levelFial();
    /// Handler of ThirdPersonController::Landed: one landing dust at the character unless one
    /// is alive (`partcheck`).
    void landed(SceneObject& mover);
    /// Handler of PlayerOrientationHandler::Overturned: raises LevelFail.
    void overturned();
    /// Handler of GameManager::LevelHasEnded: isLevelEnd.
    bool levelHasEnded();
    /// Waits 0.2 s of game time, then requests and shows the interstitial.
    Routine showAd();
    /// Requests and shows the mode-selection interstitial at once (for scene buttons).
    void ads();

    static void reflect(ClassBuilder<GamePlayManager>& c);
    /// Puts the static fields and events back to their initial state.
    static void resetShared();

private:
    /// The spawn point of the current level, or nullptr outside 1 to 10.
    SceneObject* spawnPoint() const;
};

}  // namespace triform
