/*
 * Turns named cues into volume-and-play, pause or stop calls on audio sources. Waking publishes
 * the instance and loads both volumes into the cache; after that a play cue passes its source to
 * playMusic or playEffect, which differ only in the cached volume they hand to playAt. Slider
 * changes write the cache and the store together, so later cues and later instances start from the
 * same numbers. The cut-scene cue alone carries extra state, a latch that blocks it once it has
 * been told to stop.
 */
#include "audio/sound_manager_game_play.h"

#include "platform/scene/registry.h"

#include "core/scene_names.h"
#include "core/stored_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"

namespace triform {

Ref<soundManagerGamePlay> soundManagerGamePlay::instance;

// Statics outlive a run within one process, so the registry's reset calls this to keep a new run
// from starting with the old reference.
void soundManagerGamePlay::resetShared() {
    instance = {};
}

// The last instance to wake wins: a second one replaces the first in `instance`. Both volumes are
// read here so that they are ready for onStart, which passes them to the sliders.
void soundManagerGamePlay::onWake() {
    instance = this;
    musicValue = world().prefs().getFloat(kMusicValueKey, kMusicDefault);
    // The effects default belongs to this class; SoundManager reads the same key with another one,
    // so the two can differ until a value is stored.
    soundValue = world().prefs().getFloat(kFxValueKey, kFxDefaultCuePlayer);
}

void soundManagerGamePlay::onStart() {
    // Other scenes return before touching the sliders, even if the references happen to be set.
    if (world().activeSceneName() != kMainMenuScene) return;
    if (Slider* s = musicBar.get()) s->setValue(musicValue);
    if (Slider* s = soundBar.get()) s->setValue(soundValue);
}

// The volume is set on every play, before the sound starts. This is how a source picks up a slider
// change made since it last played.
void soundManagerGamePlay::playAt(const Ref<AudioSource>& source, float volume) {
    AudioSource* s = source.get();
    if (!s) return;
    s->setVolume(volume);
    s->play();
}

void soundManagerGamePlay::stopSource(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->stop();
}

void soundManagerGamePlay::PlayMainMenuMusic() {
    playMusic(MainMenuMusic);
}
void soundManagerGamePlay::PlaySelectionScreenMusic() {
    playMusic(SelectionScreenMusic);
}
void soundManagerGamePlay::StopMainMenuMusic() {
    stopSource(MainMenuMusic);
}
void soundManagerGamePlay::StopSelectionScreenMusic() {
    stopSource(SelectionScreenMusic);
}

// Pausing, unlike StopGP, does not call stop on the source. Passing true goes through playMusic,
// so the music also takes the current cached volume again when it resumes.
void soundManagerGamePlay::playGp(bool play) {
    if (play) {
        playMusic(gp);
    } else if (AudioSource* s = gp.get()) {
        s->pause();
    }
}

void soundManagerGamePlay::StopGP() {
    stopSource(gp);
}

// The latch is one-way, as nothing in this class clears it. For example, true plays the sound,
// false stops it and sets the latch, and a further true falls through to the stop below instead of
// playing.
void soundManagerGamePlay::playCutScene1(bool play) {
    if (play && !stopCutScene) {
        playEffect(cutScene1);
        return;
    }
    // Reached by false, and by true once latched; in the second case setting the latch again
    // changes nothing.
    stopCutScene = true;
    stopSource(cutScene1);
}

// This and the effects cues below read `soundValue` at the moment of the call, so they need no
// work when the slider moves.
void soundManagerGamePlay::playLetterTypingSound() {
    playEffect(letterTyping);
}
void soundManagerGamePlay::dialogueBoxSound() {
    playEffect(objDialogue);
}
void soundManagerGamePlay::playButtonClickedSound() {
    playEffect(buttonClicked);
}
void soundManagerGamePlay::playLevelComplete() {
    playEffect(levelComplete);
}
void soundManagerGamePlay::playLevelFail() {
    playEffect(levelFail);
}
void soundManagerGamePlay::playCoinsIncrementSoundLevelComplete() {
    playEffect(coinSound);
}
void soundManagerGamePlay::playHeyStop() {
    playEffect(heyStop);
}
void soundManagerGamePlay::playHelpMe1() {
    playEffect(helpMe1);
}
void soundManagerGamePlay::playIWillKillHim() {
    playEffect(iWillKillHim);
}
// Uses putGunDownOrIWillKill; the similarly named playGunDown uses putYourGunDown, a separate
// source.
void soundManagerGamePlay::playIWillKillHimGunDown() {
    playEffect(putGunDownOrIWillKill);
}
void soundManagerGamePlay::playGunDown() {
    playEffect(putYourGunDown);
}
void soundManagerGamePlay::playEveryOneFreeze() {
    playEffect(everyOneFreeze);
}
void soundManagerGamePlay::playGrabTheCash() {
    playEffect(grabTheCash);
}
void soundManagerGamePlay::playNeckGrabSound() {
    playEffect(neckGrab);
}
void soundManagerGamePlay::playKickDoor() {
    playEffect(kickDoor);
}
void soundManagerGamePlay::playActiveAlarm() {
    playEffect(activeAlarm);
}
void soundManagerGamePlay::playlockerOpen() {
    playEffect(lockerOpen);
}
void soundManagerGamePlay::TransformToRobot() {
    playEffect(ToRobot);
}
void soundManagerGamePlay::TransformToCar() {
    playEffect(ToCar);
}
void soundManagerGamePlay::TrafficJamSound() {
    playEffect(TrafficJam);
}

// The cache and the store are updated first, whichever scene is active, so the new level is kept
// even when no source is set.
void soundManagerGamePlay::musicValueChanged(float v) {
    musicValue = v;
    world().prefs().setFloat(kMusicValueKey, v);
    // The comparison is with the exact name "Level1". In "GamePlay", moving the slider from 0.4 to
    // 0.7 leaves `gp` at 0.4 until playGp(true) sets 0.7.
    if (world().activeSceneName() == kLevelMusicSceneName) {
        if (AudioSource* s = gp.get()) s->setVolume(musicValue);
        return;
    }
    // Both menu musics are levelled, whether playing or not, so either one is already right if it
    // is the one being heard.
    if (AudioSource* s = MainMenuMusic.get()) s->setVolume(musicValue);
    if (AudioSource* s = SelectionScreenMusic.get()) s->setVolume(musicValue);
}

void soundManagerGamePlay::soundValueChanged(float v) {
    soundValue = v;
    world().prefs().setFloat(kFxValueKey, v);
}

// Ties each name string to its member. The string is independent of the C++ identifier, so
// renaming a member must leave the string alone or change its users too.
void soundManagerGamePlay::reflect(ClassBuilder<soundManagerGamePlay>& c) {
    using S = soundManagerGamePlay;
    // The list follows the header's field order. `stopCutScene` is included, so the latch is
    // visible as a field, and so are the sources that have no cue.
    c.field("MainMenuMusic", &S::MainMenuMusic)
        .field("SelectionScreenMusic", &S::SelectionScreenMusic)
        .field("musicValue", &S::musicValue)
        .field("soundValue", &S::soundValue)
        .field("letterTyping", &S::letterTyping)
        .field("buttonClicked", &S::buttonClicked)
        .field("cutScene1", &S::cutScene1)
        .field("levelComplete", &S::levelComplete)
        .field("levelFail", &S::levelFail)
        .field("coinSound", &S::coinSound)
        .field("gp", &S::gp)
        .field("heyStop", &S::heyStop)
        .field("putYourGunDown", &S::putYourGunDown)
        .field("iWillKillHim", &S::iWillKillHim)
        .field("putGunDownOrIWillKill", &S::putGunDownOrIWillKill)
        .field("helpMe1", &S::helpMe1)
        .field("helpMe2", &S::helpMe2)
        .field("AreaCovered", &S::AreaCovered)
        .field("grabTheCash", &S::grabTheCash)
        .field("everyOneFreeze", &S::everyOneFreeze)
        .field("kickDoor", &S::kickDoor)
        .field("activeAlarm", &S::activeAlarm)
        .field("lockerOpen", &S::lockerOpen)
        .field("neckGrab", &S::neckGrab)
        .field("objDialogue", &S::objDialogue)
        .field("ToRobot", &S::ToRobot)
        .field("ToCar", &S::ToCar)
        .field("TrafficJam", &S::TrafficJam)
        .field("stopCutScene", &S::stopCutScene)
        .field("musicBar", &S::musicBar)
        .field("soundBar", &S::soundBar)
        .staticField("instance", &S::instance);
    // The spelling is irregular in places, such as "playlockerOpen", and has to stay exact for
    // lookups by name.
    c.method("PlayMainMenuMusic", &S::PlayMainMenuMusic)
        .method("PlaySelectionScreenMusic", &S::PlaySelectionScreenMusic)
        .method("StopMainMenuMusic", &S::StopMainMenuMusic)
        .method("StopSelectionScreenMusic", &S::StopSelectionScreenMusic)
        .method("playGp", &S::playGp)
        .method("StopGP", &S::StopGP)
        .method("playCutScene1", &S::playCutScene1)
        .method("playLetterTypingSound", &S::playLetterTypingSound)
        .method("dialogueBoxSound", &S::dialogueBoxSound)
        .method("playButtonClickedSound", &S::playButtonClickedSound)
        .method("playLevelComplete", &S::playLevelComplete)
        .method("playLevelFail", &S::playLevelFail)
        .method("playCoinsIncrementSoundLevelComplete", &S::playCoinsIncrementSoundLevelComplete)
        .method("playHeyStop", &S::playHeyStop)
        .method("playHelpMe1", &S::playHelpMe1)
        .method("playIWillKillHim", &S::playIWillKillHim)
        .method("playIWillKillHimGunDown", &S::playIWillKillHimGunDown)
        .method("playGunDown", &S::playGunDown)
        .method("playEveryOneFreeze", &S::playEveryOneFreeze)
        .method("playGrabTheCash", &S::playGrabTheCash)
        .method("playNeckGrabSound", &S::playNeckGrabSound)
        .method("playKickDoor", &S::playKickDoor)
        .method("playActiveAlarm", &S::playActiveAlarm)
        .method("playlockerOpen", &S::playlockerOpen)
        .method("TransformToRobot", &S::TransformToRobot)
        .method("TransformToCar", &S::TransformToCar)
        .method("TrafficJamSound", &S::TrafficJamSound)
        .method("musicValueChanged", &S::musicValueChanged)
        .method("soundValueChanged", &S::soundValueChanged);
}

}  // namespace triform
