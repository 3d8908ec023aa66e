#pragma once
// PauseScript: the pause button and the pause dialogue.
//   PauseButtonClicked   interstitial (interOnSelectionAdUnitId) requested and shown, dialogue
//                        shown, "MusicValue" (default 0.4) and "FXValue" (default 0.6) read into
//                        musicValue / soundValue, listener volume 0, time scale 0;
//   ResumeButtonClicked  time scale 1, both volumes written back (a change made while paused is
//                        undone), dialogue hidden, the gameplay music `gp` played, volume 1;
//   restart              time scale 1, volume 1, "GamePlay" loaded (the stored skin kept);
//   Home                 interstitial, time scale 1, volume 1, "Main_Menu" loaded.
// Time scale 0 freezes game time, physics and timed routines (the completion delays of the goal
// triggers among them); listener volume 0 silences every sound.
//
// Decisions of ours:
// - The pause button does nothing once the level has ended (GamePlayManager::gsh's isLevelEnd).
//   The end-of-level buttons leave time scale and volume alone, so a pause taken behind the
//   complete or fail dialogue would carry a silent (and, towards the menu, frozen) game into
//   the next scene.
// - Resume plays the level music only while the level is on: a level that ended during the
//   pause (its music stopped for the jingle) stays quiet under its end dialogue.
// - restart and Home act once: while a scene load is pending they do nothing, as the
//   end-of-level buttons (LevelCompleteScript).

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;

class PauseScript : public Component {
public:
    /// "MusicValue" as read at the pause.
    float musicValue = 0.0f;
    /// "FXValue" as read at the pause.
    float soundValue = 0.0f;
    ObjectRef pauseDialogue;

    /// Freezes and silences the game and shows the dialogue.
    void PauseButtonClicked();
    /// Brings time, volumes and the music back and hides the dialogue.
    void ResumeButtonClicked();
    /// Normal speed and sound, then the same level again.
    void restart();
    /// Interstitial, normal speed and sound, then the main menu.
    void Home();

    static void reflect(ClassBuilder<PauseScript>& c);

private:
    void unfreeze();
};

}  // namespace triform
