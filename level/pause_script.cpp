/*
 * Freezes and silences the game for the pause dialogue and undoes this on each way out. Pausing
 * copies the stored volumes into two fields, which resuming writes back to the preferences.
 * Resuming stays in the scene, while restart and Home reset time and sound through unfreeze and
 * then request a load.
 */
#include "level/pause_script.h"

#include "ads/ad_service.h"
#include "audio/sound_manager_game_play.h"
#include "core/mediation_settings.h"
#include "core/scene_names.h"
#include "core/stored_keys.h"
#include "level/game_play_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
void showInterstitial() {
    if (AdService* ads = AdService::instance()) {
        ads->requestInterstitial(MediationSettings::interOnSelectionAdUnitId);
        ads->showInterstitial(MediationSettings::interOnSelectionAdUnitId);
    }
}
}  // namespace

void PauseScript::PauseButtonClicked() {
    if (const GamePlayManager* m = GamePlayManager::gsh.get(); m && m->isLevelEnd) return;
    showInterstitial();
    if (SceneObject* d = pauseDialogue.get()) d->setActive(true);
    PreferenceStore& prefs = world().prefs();
    // A key not stored yet reads as its default, and resuming then stores that default: a missing
    // effects volume is read as 0.6 and written as 0.6.
    musicValue = prefs.getFloat(kMusicValueKey, kMusicDefault);
    soundValue = prefs.getFloat(kFxValueKey, kFxDefaultPauseDialogue);
    world().setListenerVolume(0);
    world().time().setTimeScale(0);
}

void PauseScript::ResumeButtonClicked() {
    world().time().setTimeScale(1);
    PreferenceStore& prefs = world().prefs();
    // Relies on PauseButtonClicked having filled both fields; they start at 0, and 0 would be
    // stored otherwise.
    prefs.setFloat(kMusicValueKey, musicValue);
    prefs.setFloat(kFxValueKey, soundValue);
    if (SceneObject* d = pauseDialogue.get()) d->setActive(false);
    const GamePlayManager* m = GamePlayManager::gsh.get();
    // With no level manager alive the level counts as still running, so the music plays.
    const bool ended = m && m->isLevelEnd;
    if (soundManagerGamePlay* s = soundManagerGamePlay::instance.get(); s && !ended) {
        if (AudioSource* gp = s->gp.get()) gp->play();
    }
    world().setListenerVolume(1);
}

// Time scale and listener volume belong to the world and would outlast the dialogue, so both are
// reset before a scene load is requested.
void PauseScript::unfreeze() {
    world().time().setTimeScale(1);
    world().setListenerVolume(1);
}

void PauseScript::restart() {
    if (world().sceneLoadPending()) return;  // acts once
    unfreeze();
    world().loadSceneAsync(kGamePlayScene);
}

void PauseScript::Home() {
    if (world().sceneLoadPending()) return;  // acts once
    showInterstitial();
    unfreeze();
    world().loadSceneAsync(kMainMenuScene);
}

void PauseScript::reflect(ClassBuilder<PauseScript>& c) {
    c.field("musicValue", &PauseScript::musicValue)
        .field("soundValue", &PauseScript::soundValue)
        .field("pauseDialogue", &PauseScript::pauseDialogue)
        .method("PauseButtonClicked", &PauseScript::PauseButtonClicked)
        .method("ResumeButtonClicked", &PauseScript::ResumeButtonClicked)
        .method("restart", &PauseScript::restart)
        .method("Home", &PauseScript::Home);
}

}  // namespace triform
