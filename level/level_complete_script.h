#pragma once
// LevelCompleteScript: the buttons of the end-of-level dialogues. Each first writes back the
// skin the level started with ("Selected_Robot" := GamePlayManager::gsh's previousTexture),
// undoing the second robot's skin of levels 4 and 10, then:
//   restart  loads "GamePlay" again (same level);
//   Home     requests and shows the interstitial (interOnSelectionAdUnitId) first, then loads
//            "Main_Menu";
//   Next     adds 1 to currentLevelNumber and loads "GamePlay".
// Time scale and listener volume are left alone: the level manager sets normal speed whenever
// the gameplay scene starts. Scene loads are asynchronous, by name.
//
// Decisions of ours:
// - After the last level (10) the complete dialogue offers restart and home, no next: at start
//   the component hides `nextButton` (a field of ours) when the level is 10 or above. Should a
//   Next arrive there all the same, it leads to the main menu like Home (without the ad), never
//   to a level 11 that would set up an empty world.
// - With no level manager alive (nothing to restore from), the stored skin is left as it is.
// - A button acts once: while the scene load one of them asked for is pending, every one of
//   them does nothing. Two taps in one frame (two fingers, a double tap) would otherwise count
//   twice, and a second Next started the level after the next one. The pause dialogue's
//   restart and home follow the same rule.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;

class LevelCompleteScript : public Component {
public:
    /// The complete dialogue's next button; hidden after the last level. Ours.
    ObjectRef nextButton;

    void onStart() override;

    /// Same level again, with the skin the level started with.
    void restart();
    /// Interstitial, then the main menu, with the skin the level started with.
    void Home();
    /// The next level (the main menu after the last one), with the skin the level started
    /// with.
    void Next();

    static void reflect(ClassBuilder<LevelCompleteScript>& c);

private:
    void restoreSkin();
};

}  // namespace triform
