#pragma once
// Menus_Script_Handler: the controller of the menu scene "Main_Menu". It starts the menu, switches
// its panels, asks before the back key quits, alternates the two logos, fires the interstitials
// at panel changes, opens the cross-promotion links, and carries the level selection: the level
// buttons, level starts and the rewarded-video offers.
//
// Wake: registers `instance` unless a live controller holds it (one left over from an earlier
// menu scene reads as empty, so it counts as none). Enable / disable: adds / removes
// rewardcomplete on AdService::onRewardedComplete, so at most one menu handler is registered.
// Start: raises "unlockLevel" to 3 when it is lower (or absent), normal speed, 100 frames per
// second, the main-menu music, then the top banner (request and show). Every frame: the back key
// (escape) on the main menu panel, unless locked, locks itself for 1.5 s (AllowAgain), fires an
// interstitial and opens the exit dialogue.
//
// Reward codes parked in AdService::clickvalue by rewardVideo and paid by rewardcomplete:
// 2 to 10 start that level, 300 pays 300 "XP", anything else pays nothing.
//
// Decisions of ours:
// - LogoAnim's first run is started by the main menu panel's `LogoAnimStarter` the first time
//   the panel is shown; from then on the routine restarts itself.
// - The four cross-promotion buttons are OtherGame1 to OtherGame4; they open the settings links
//   "menuOtherTitle1" to "menuOtherTitle4".
// - A `level` array shorter than the open count opens the buttons it has; an entry without a
//   button still loses its locked look, and a missing child is skipped.
// - The currency reward saturates at the largest 32-bit balance instead of wrapping round.
// - The start raises "unlockLevel" to 3 and never lowers it: storing 3 whatever was stored
//   threw away the player's saved progress (a stored 10 showed only levels 1 to 3 open).

#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class soundManagerGamePlay;

class Menus_Script_Handler : public Component {
public:
    // Fields in scene order.
    ObjectRef loadingScreenObject;
    ObjectRef main_menu_screen;
    ObjectRef level_selection;
    ObjectRef robot_selection;
    /// The level buttons; entry i is level i + 1.
    std::vector<ObjectRef> level;
    /// Level buttons opened by the last refresh (the stored "unlockLevel", capped at 10).
    int playerPrefUnlockValue = 2;
    Ref<soundManagerGamePlay> soundManagerGamePlayhandler;
    ObjectRef RateusDialoge;
    ObjectRef Setting;
    ObjectRef aboutus;
    ObjectRef Logo;
    ObjectRef Logo1;
    ObjectRef exit;
    /// The live menu controller; empty once its scene is gone.
    static Ref<Menus_Script_Handler> instance;
    /// The back key is locked (for 1.5 s after it opened the exit dialogue).
    bool once = false;

    /// Seconds of game time the back key stays locked.
    static constexpr double kBackKeyLock = 1.5;
    /// Seconds of game time each logo stays up.
    static constexpr double kLogoSwap = 0.5;

    // Main menu buttons.
    /// Click, menu music off, selection music on, robot selection up, level buttons refreshed.
    void playButton();
    /// Level selection's back: click, menu music back, main menu up, interstitial.
    void backButton();
    void SettingClicked();
    void SettingClickedOff();
    void AboutUsClicked();
    void AboutUsOff();
    /// Opens the rate dialogue (no click).
    void rateUSButton();
    /// Exit dialogue: quits the application.
    void yes();
    /// Exit dialogue: closes it.
    void no();
    /// Interstitial with interOnModeSelection.
    void ads();
    /// Interstitial with interOnSelectionAdUnitId.
    void ad1();
    /// Cross-promotion: the store pages of four other titles (settings links).
    void OtherGame1();
    void OtherGame2();
    void OtherGame3();
    void OtherGame4();

    // Level selection.
    /// Logs "i was here", normal speed, then levelCheck.
    void level_selection_initaliztion();
    /// Opens the level buttons 1 to the stored "unlockLevel" (at most 10).
    void levelCheck();
    /// Starts level `levelNumber` (1 to 10) from its button.
    void PlayLevel(int levelNumber);
    /// Parks reward code `code` and shows the rewarded video.
    void rewardVideo(int code);
    /// AdService's payout: acts on the parked reward code.
    void rewardcomplete();

    // Routines.
    /// Shows the loading screen at once; the scene change removes it.
    Routine loadScreenDisplay();
    /// Alternates the two logos every 0.5 s, restarting itself.
    Routine LogoAnim();
    /// Unlocks the back key after 1.5 s.
    Routine AllowAgain();
    /// Starts the first run of LogoAnim (for the scene's starter).
    void StartLogoAnim();

    void onWake() override;
    void onEnable() override;
    void onStart() override;
    void onUpdate() override;

    /// Clears `instance` (a fresh start of the application).
    static void resetShared();
    static void reflect(ClassBuilder<Menus_Script_Handler>& c);

private:
    /// The loading screen, the level number and the asynchronous load of "GamePlay".
    void startLevel(int levelNumber);
};

}  // namespace triform
