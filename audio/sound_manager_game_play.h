#pragma once
// The sound-cue player of both scenes: one instance per scene, one audio source per cue (clips,
// loop flags and placement are scene data), the cached music and effects volumes, and one named
// operation per cue. Other components call it through their scene field or the static
// `instance`; the pause dialogue plays `gp` through `instance` directly.
//
// Cue kinds: an effects cue sets its source's volume to `soundValue` and plays it; a music cue
// does the same with `musicValue`; a stop cue stops its source. A cue whose source is not set
// in the scene does nothing.
//
// Volumes: read once when the instance wakes ("MusicValue" default 0.4, "FXValue" default 0.6)
// and written back on every slider change. A change of the effects volume reaches each effect
// the next time it plays. A change of the music volume reaches `gp` at once only in a scene
// named "Level1"; in every other scene (the level scene "GamePlay" included) it reaches the two
// menu musics, and `gp` takes it the next time playGp(true) starts it.

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"
#include "platform/ui/slider.h"

namespace triform {

class soundManagerGamePlay : public Component {
public:
    // Fields in scene order.
    Ref<AudioSource> MainMenuMusic;
    Ref<AudioSource> SelectionScreenMusic;
    /// Cached music volume, 0 to 1.
    float musicValue = 0.0f;
    /// Cached effects volume, 0 to 1.
    float soundValue = 0.0f;
    Ref<AudioSource> letterTyping;
    Ref<AudioSource> buttonClicked;
    Ref<AudioSource> cutScene1;
    Ref<AudioSource> levelComplete;
    Ref<AudioSource> levelFail;
    Ref<AudioSource> coinSound;
    /// The level (gameplay) music.
    Ref<AudioSource> gp;
    Ref<AudioSource> heyStop;
    Ref<AudioSource> putYourGunDown;
    Ref<AudioSource> iWillKillHim;
    Ref<AudioSource> putGunDownOrIWillKill;
    Ref<AudioSource> helpMe1;
    /// No operation plays it.
    Ref<AudioSource> helpMe2;
    /// No operation plays it.
    Ref<AudioSource> AreaCovered;
    Ref<AudioSource> grabTheCash;
    Ref<AudioSource> everyOneFreeze;
    Ref<AudioSource> kickDoor;
    Ref<AudioSource> activeAlarm;
    Ref<AudioSource> lockerOpen;
    Ref<AudioSource> neckGrab;
    Ref<AudioSource> objDialogue;
    Ref<AudioSource> ToRobot;
    Ref<AudioSource> ToCar;
    Ref<AudioSource> TrafficJam;
    /// Latch: once set, playCutScene1 never plays again in this instance.
    bool stopCutScene = false;
    /// The settings panel's music slider (set only in the menu scene).
    Ref<Slider> musicBar;
    /// The settings panel's effects slider.
    Ref<Slider> soundBar;

    /// The most recently woken instance; empty once its scene is gone.
    static Ref<soundManagerGamePlay> instance;

    /// The scene name in which a music-volume change reaches `gp` at once.
    static constexpr const char* kLevelMusicSceneName = "Level1";

    // Music cues (volume musicValue).
    /// Music: plays MainMenuMusic.
    void PlayMainMenuMusic();
    /// Music: plays SelectionScreenMusic.
    void PlaySelectionScreenMusic();
    /// Stops MainMenuMusic.
    void StopMainMenuMusic();
    /// Stops SelectionScreenMusic.
    void StopSelectionScreenMusic();
    /// true: plays `gp` at the music volume; false: pauses it.
    void playGp(bool play);
    /// Stops gp.
    void StopGP();

    /// true plays the cut-scene sound unless latched; false latches and stops it for good.
    void playCutScene1(bool play);

    // Effects cues (volume soundValue).
    /// Effects: plays letterTyping.
    void playLetterTypingSound();
    /// Effects: plays objDialogue.
    void dialogueBoxSound();
    /// Effects: plays buttonClicked.
    void playButtonClickedSound();
    /// Effects: plays levelComplete.
    void playLevelComplete();
    /// Effects: plays levelFail.
    void playLevelFail();
    /// Effects: plays coinSound.
    void playCoinsIncrementSoundLevelComplete();
    /// Effects: plays heyStop.
    void playHeyStop();
    /// Effects: plays helpMe1.
    void playHelpMe1();
    /// Effects: plays iWillKillHim.
    void playIWillKillHim();
    /// Effects: plays putGunDownOrIWillKill.
    void playIWillKillHimGunDown();
    /// Effects: plays putYourGunDown.
    void playGunDown();
    /// Effects: plays everyOneFreeze.
    void playEveryOneFreeze();
    /// Effects: plays grabTheCash.
    void playGrabTheCash();
    /// Effects: plays neckGrab.
    void playNeckGrabSound();
    /// Effects: plays kickDoor.
    void playKickDoor();
    /// Effects: plays activeAlarm.
    void playActiveAlarm();
    /// Effects: plays lockerOpen.
    void playlockerOpen();
    /// Effects: plays ToRobot.
    void TransformToRobot();
    /// Effects: plays ToCar.
    void TransformToCar();
    /// Effects: plays TrafficJam.
    void TrafficJamSound();

    /// The music slider moved to `v` (0 to 1): caches and stores it and updates the musics.
    void musicValueChanged(float v);
    /// The effects slider moved to `v` (0 to 1): caches and stores it; no source changes now.
    void soundValueChanged(float v);

    /// Publishes `instance` and reads the stored volumes.
    void onWake() override;
    /// In "Main_Menu" puts the two sliders at the cached volumes (music first).
    void onStart() override;

    /// Clears `instance` (a fresh start of the application).
    static void resetShared();
    static void reflect(ClassBuilder<soundManagerGamePlay>& c);

private:
    void playAt(const Ref<AudioSource>& source, float volume);
    void playEffect(const Ref<AudioSource>& source) { playAt(source, soundValue); }
    void playMusic(const Ref<AudioSource>& source) { playAt(source, musicValue); }
    static void stopSource(const Ref<AudioSource>& source);
};

}  // namespace triform
