/*
 * Handles the buttons shown when a level has ended. Each button first checks that no scene load is
 * pending, then puts the stored skin back and asks for the next scene. The pending load is itself
 * the guard against a second tap, so no flag is kept here.
 */
#include "level/level_complete_script.h"

#include "ads/ad_service.h"
#include "core/game_constatns.h"
#include "core/mediation_settings.h"
#include "core/scene_names.h"
#include "core/stored_keys.h"
#include "level/game_play_manager.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

void LevelCompleteScript::onStart() {
    if (GameConstatns::currentLevelNumber < kLevelCount) return;
    if (SceneObject* next = nextButton.get()) next->setActive(false);
}

void LevelCompleteScript::restoreSkin() {
    if (GamePlayManager* m = GamePlayManager::gsh.get())
        world().prefs().setInt(kSelectedRobotKey, m->previousTexture);
}

void LevelCompleteScript::restart() {
    if (world().sceneLoadPending()) return;  // acts once
    restoreSkin();
    world().loadSceneAsync(kGamePlayScene);
}

void LevelCompleteScript::Home() {
    if (world().sceneLoadPending()) return;  // acts once
    // Without an ad service the advert is skipped and the way to the menu stays the same.
    if (AdService* ads = AdService::instance()) {
        ads->requestInterstitial(MediationSettings::interOnSelectionAdUnitId);
        ads->showInterstitial(MediationSettings::interOnSelectionAdUnitId);
    }
    restoreSkin();
    world().loadSceneAsync(kMainMenuScene);
}

void LevelCompleteScript::Next() {
    if (world().sceneLoadPending()) return;  // acts once
    restoreSkin();
    if (GameConstatns::currentLevelNumber >= kLevelCount) {
        world().loadSceneAsync(kMainMenuScene);
        return;
    }
    // Raised before the load is requested, so the scene that comes up finds the new number. With
    // ten levels, 9 becomes 10 here, while 10 has already returned above unchanged.
    GameConstatns::currentLevelNumber += 1;
    world().loadSceneAsync(kGamePlayScene);
}

void LevelCompleteScript::reflect(ClassBuilder<LevelCompleteScript>& c) {
    c.field("nextButton", &LevelCompleteScript::nextButton)
        .method("restart", &LevelCompleteScript::restart)
        .method("Home", &LevelCompleteScript::Home)
        .method("Next", &LevelCompleteScript::Next);
}

}  // namespace triform
