#pragma once
// SoundManager: the volume keeper of the simple sound settings screen (scene "Sound_Settings",
// reached from the menu's settings panel). It plays that screen's music and click, caches the
// two volumes and stores every change under the keys the sound-cue player shares ("MusicValue",
// "FXValue"), but reads the effects volume with its own default, 0.8.
//
// Wake: musicValue = stored "MusicValue" (0.4), soundValue = stored "FXValue" (0.8). Every
// enable, and the destroy, logs the stored pair afresh as "MUSIC FX". A music change re-levels
// GamePlayMusic in the scene "GamePlay" and MainMenuMusic everywhere else; an effects change
// reaches the click the next time it plays. An unset source does nothing.
//
// Decisions of ours:
// - The screen lives in a scene of its own, so its music never plays beside the menu's: the
//   menu's musics go with the menu scene, and the screen's back button loads "Main_Menu" again.
// - The logged volumes are written in the shortest form that reads back the same ("0.4 0.8").

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class SoundManager : public Component {
public:
    // Fields in scene order.
    Ref<AudioSource> MainMenuMusic;
    Ref<AudioSource> GamePlayMusic;
    Ref<AudioSource> ButtonClickSound;
    /// Cached music volume, 0 to 1.
    float musicValue = 0.0f;
    /// Cached effects volume, 0 to 1.
    float soundValue = 0.0f;

    /// The scene in which a music change re-levels GamePlayMusic.
    static constexpr const char* kGamePlaySceneName = "GamePlay";

    /// Caches and stores the music volume `v` (0 to 1) and re-levels the scene's music.
    void musicValueChanged(float v);
    /// Caches and stores the effects volume `v` (0 to 1); nothing plays louder now.
    void soundValueChanged(float v);
    /// Plays MainMenuMusic at the music volume.
    void PlayMainMenuMusic();
    /// Plays ButtonClickSound at the effects volume.
    void PlayButtonClickSound();

    void onWake() override;
    void onEnable() override;
    void onDestroy() override;
    static void reflect(ClassBuilder<SoundManager>& c);

private:
    void logStored();
};

}  // namespace triform
