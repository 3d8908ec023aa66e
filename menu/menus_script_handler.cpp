/*
 * Drives the menu scene from start to level load. Button handlers switch panels by setting active
 * flags, and many of them also play a click or fire an interstitial. Both ways into a level, a
 * level button and a finished rewarded video, meet in startLevel, which leaves the level number in
 * a static for the scene it loads. Open levels come from the stored unlock value: onStart sets a
 * floor under it, and levelCheck later turns it into clickable buttons. Timed work, such as the
 * back key lock and the logo swap, runs in routines that count game time.
 */
#include "menu/menus_script_handler.h"

#include "platform/scene/registry.h"

#include <string>

#include "ads/ad_service.h"
#include "audio/sound_manager_game_play.h"
#include "core/game_constatns.h"
#include "core/game_settings.h"
#include "core/global_variables.h"
#include "core/mediation_settings.h"
#include "core/scene_names.h"
#include "core/stored_balance.h"
#include "core/stored_keys.h"
#include "menu/menu_actions.h"
#include "menu/robot_selection.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace triform {

// The handle reads empty once its scene is gone, so nothing here has to clear it when the menu is
// left.
Ref<Menus_Script_Handler> Menus_Script_Handler::instance;

namespace {
constexpr int kMenuUnlockLevel = 3;
constexpr int kMenuFrameRate = 100;
// Level codes and this code share one int, and rewardcomplete tests the level range first, so this
// value must stay above kLevelCount.
constexpr int kCurrencyRewardCode = 300;
constexpr int kCurrencyReward = 300;
constexpr int kFirstVideoLevel = 2;
constexpr const char* kLevelCheckLog = "dfhfhfjhncvnfj";
}  // namespace

using menu::click;
using menu::interstitial;
using menu::setShown;

void Menus_Script_Handler::resetShared() {
    instance = {};
}

// The first live controller wins. A second one leaves `instance` alone but still runs its own
// start and update.
void Menus_Script_Handler::onWake() {
    if (!instance) instance = this;
}

// The subscription lasts as long as the component is enabled, which is why the class has no
// matching onDisable.
void Menus_Script_Handler::onEnable() {
    listen(AdService::onRewardedComplete, &Menus_Script_Handler::rewardcomplete);
}

// An absent key reads as 0 here and is stored as 3, so a levelCheck run after this finds a number
// and does not fall back on its own default.
void Menus_Script_Handler::onStart() {
    // Raise the open levels to the menu's floor, never lower the player's progress.
    if (world().prefs().getInt(kUnlockLevelKey, 0) < kMenuUnlockLevel)
        world().prefs().setInt(kUnlockLevelKey, kMenuUnlockLevel);
    // The waits in AllowAgain and LogoAnim count game time, so any other scale would stretch or
    // shorten them.
    world().time().setTimeScale(1.0f);
    world().time().setTargetFrameRate(kMenuFrameRate);
    if (soundManagerGamePlay* s = soundManagerGamePlayhandler.get()) s->PlayMainMenuMusic();
    if (AdService* ads = AdService::instance()) {
        ads->requestTopBanner(MediationSettings::bannerAdUnitId);
        ads->showTopBanner(MediationSettings::bannerAdUnitId);
    }
}

// Tests the main menu panel's own active flag, which stays set while the exit dialogue is open.
// The lock is therefore what keeps repeated presses from firing an interstitial each time.
void Menus_Script_Handler::onUpdate() {
    if (!world().input().keyDown(Key::Escape)) return;
    if (!menu::isShown(main_menu_screen) || once) return;
    once = true;
    startRoutine(AllowAgain());
    interstitial(MediationSettings::interOnSelectionAdUnitId);
    setShown(exit, true);
}

Routine Menus_Script_Handler::AllowAgain() {
    co_await waitSeconds(kBackKeyLock);
    once = false;
}

void Menus_Script_Handler::playButton() {
    click(soundManagerGamePlayhandler);
    if (soundManagerGamePlay* s = soundManagerGamePlayhandler.get()) {
        s->StopMainMenuMusic();
        s->PlaySelectionScreenMusic();
    }
    // Written to the preferences rather than to a member, so the mark outlives this scene.
    world().prefs().setInt(kComingFromOtherSceneKey, 1);
    setShown(robot_selection, true);
    setShown(main_menu_screen, false);
    // The level buttons are refreshed now, while robot selection is on show, so they are ready
    // when the level panel opens later.
    level_selection_initaliztion();
    interstitial(MediationSettings::interOnSelectionAdUnitId);
}

// Goes straight to the main menu without passing through robot selection, whose active flag it
// leaves as it is.
void Menus_Script_Handler::backButton() {
    click(soundManagerGamePlayhandler);
    if (soundManagerGamePlay* s = soundManagerGamePlayhandler.get()) {
        s->PlayMainMenuMusic();
        s->StopSelectionScreenMusic();
    }
    setShown(main_menu_screen, true);
    setShown(level_selection, false);
    interstitial(MediationSettings::interOnSelectionAdUnitId);
}

void Menus_Script_Handler::SettingClicked() {
    click(soundManagerGamePlayhandler);
    setShown(Setting, true);
}

void Menus_Script_Handler::SettingClickedOff() {
    click(soundManagerGamePlayhandler);
    setShown(Setting, false);
}

void Menus_Script_Handler::AboutUsClicked() {
    click(soundManagerGamePlayhandler);
    setShown(aboutus, true);
}

void Menus_Script_Handler::AboutUsOff() {
    click(soundManagerGamePlayhandler);
    setShown(aboutus, false);
}

// Only opens the dialogue; the rateUs component closes it through its own handle.
void Menus_Script_Handler::rateUSButton() {
    setShown(RateusDialoge, true);
}

void Menus_Script_Handler::yes() {
    world().quit();
}

void Menus_Script_Handler::no() {
    setShown(exit, false);
}

void Menus_Script_Handler::ads() {
    interstitial(MediationSettings::interOnModeSelection);
}

void Menus_Script_Handler::ad1() {
    interstitial(MediationSettings::interOnSelectionAdUnitId);
}

void Menus_Script_Handler::OtherGame1() {
    menu::openLink(world(), GameSettings::kLinkMenuOtherTitle1);
}
void Menus_Script_Handler::OtherGame2() {
    menu::openLink(world(), GameSettings::kLinkMenuOtherTitle2);
}
void Menus_Script_Handler::OtherGame3() {
    menu::openLink(world(), GameSettings::kLinkMenuOtherTitle3);
}
void Menus_Script_Handler::OtherGame4() {
    menu::openLink(world(), GameSettings::kLinkMenuOtherTitle4);
}

// Has no wait, so it finishes in its first run; the co_return is what makes it a routine.
Routine Menus_Script_Handler::loadScreenDisplay() {
    setShown(loadingScreenObject, true);
    co_return;
}

// One full cycle takes 1 s: Logo1 is up from 0 to 0.5 s, Logo from 0.5 to 1 s. Both flags are set
// before each wait, so the two never show together during one.
Routine Menus_Script_Handler::LogoAnim() {
    // Round and round until the menu goes, as if it started itself again at the end.
    for (;;) {
        setShown(Logo, false);
        setShown(Logo1, true);
        co_await waitSeconds(kLogoSwap);
        setShown(Logo, true);
        setShown(Logo1, false);
        co_await waitSeconds(kLogoSwap);
    }
}

// Call it once per menu visit: each call adds another endless loop working on the same two logos.
void Menus_Script_Handler::StartLogoAnim() {
    startRoutine(LogoAnim());
}

void Menus_Script_Handler::level_selection_initaliztion() {
    world().log("i was here");
    world().time().setTimeScale(1.0f);
    levelCheck();
}

// Only opens buttons and never locks one, so the scene must supply them locked. A stored 4 makes
// level[0] to level[3] clickable and hides the first two children of each; a stored 12 is cut to
// 10.
void Menus_Script_Handler::levelCheck() {
    world().log(kLevelCheckLog);
    playerPrefUnlockValue = world().prefs().getInt(kUnlockLevelKey, kUnlockLevelDefault);
    world().log(kLevelCheckLog);
    if (playerPrefUnlockValue > kLevelCount) {
        world().log(kLevelCheckLog);
        playerPrefUnlockValue = kLevelCount;
    } else if (playerPrefUnlockValue < 1) {
        // Zero or a negative value stays in the field and no button is touched.
        return;
    }
    for (int i = 0; i < playerPrefUnlockValue; ++i) {
        world().log(kLevelCheckLog);
        if (static_cast<std::size_t>(i) >= level.size()) continue;
        SceneObject* button = level[static_cast<std::size_t>(i)].get();
        if (!button) continue;
        if (auto* b = button->getComponent<Button>()) b->interactable = true;
        for (std::size_t child = 0; child < 2; ++child)
            if (SceneObject* look = button->child(child)) look->setActive(false);
    }
}

// The load is asynchronous and the menu stays up meanwhile, so the loading screen is raised first.
// The level number is set before the load is requested, so it is in place whenever the new scene
// starts.
void Menus_Script_Handler::startLevel(int levelNumber) {
    startRoutine(loadScreenDisplay());
    GameConstatns::currentLevelNumber = levelNumber;
    world().loadSceneAsync(kGamePlayScene);
}

// The number is passed on unchecked, so the button's binding must supply a valid level.
void Menus_Script_Handler::PlayLevel(int levelNumber) {
    GlobalVariables::isWatchVideoLevel = false;
    click(soundManagerGamePlayhandler);
    world().prefs().setInt(kSelectedLevelKey, levelNumber);
    startLevel(levelNumber);
}

void Menus_Script_Handler::rewardVideo(int code) {
    world().logError("ok");
    if (AdService* ads = AdService::instance()) {
        ads->requestRewarded(MediationSettings::rewardedAdUnitId);
        ads->showRewarded();
    }
    AdService::clickvalue = code;
}

// The event carries no argument, so the parked code alone picks the branch. Code 7 starts level 7;
// code 1 lies below the video range, is not the currency code either, and pays nothing.
void Menus_Script_Handler::rewardcomplete() {
    const int code = AdService::clickvalue;
    if (code >= kFirstVideoLevel && code <= kLevelCount) {
        startLevel(code);
        return;
    }
    if (code != kCurrencyRewardCode) return;
    PreferenceStore& prefs = world().prefs();
    addToStoredBalance(prefs, kXpKey, kXpDefault, kCurrencyReward);
    // Empty until the robot panel has been shown in this menu visit. Skipping the label is enough
    // then, because the panel writes the balance itself when it wakes. The label is filled from
    // the stored value, so it also shows a capped balance correctly.
    if (RobotSelection* shop = RobotSelection::robo.get()) {
        if (Text* label = shop->XPText.get())
            label->text = std::to_string(prefs.getInt(kXpKey, kXpDefault));
    }
}

void Menus_Script_Handler::reflect(ClassBuilder<Menus_Script_Handler>& c) {
    using M = Menus_Script_Handler;
    c.field("loadingScreenObject", &M::loadingScreenObject)
        .field("main_menu_screen", &M::main_menu_screen)
        .field("level_selection", &M::level_selection)
        .field("robot_selection", &M::robot_selection)
        .field("level", &M::level)
        .field("playerPrefUnlockValue", &M::playerPrefUnlockValue)
        .field("soundManagerGamePlayhandler", &M::soundManagerGamePlayhandler)
        .field("RateusDialoge", &M::RateusDialoge)
        .field("Setting", &M::Setting)
        .field("aboutus", &M::aboutus)
        .field("Logo", &M::Logo)
        .field("Logo1", &M::Logo1)
        .field("exit", &M::exit)
        .staticField("instance", &M::instance)
        .field("once", &M::once);
    // The routines and startLevel are not registered, so they can be reached only from C++;
    // StartLogoAnim is the registered way to LogoAnim.
    c.method("playButton", &M::playButton)
        .method("backButton", &M::backButton)
        .method("SettingClicked", &M::SettingClicked)
        .method("SettingClickedOff", &M::SettingClickedOff)
        .method("AboutUsClicked", &M::AboutUsClicked)
        .method("AboutUsOff", &M::AboutUsOff)
        .method("rateUSButton", &M::rateUSButton)
        .method("yes", &M::yes)
        .method("no", &M::no)
        .method("ads", &M::ads)
        .method("ad1", &M::ad1)
        .method("OtherGame1", &M::OtherGame1)
        .method("OtherGame2", &M::OtherGame2)
        .method("OtherGame3", &M::OtherGame3)
        .method("OtherGame4", &M::OtherGame4)
        .method("level_selection_initaliztion", &M::level_selection_initaliztion)
        .method("levelCheck", &M::levelCheck)
        .method("PlayLevel", &M::PlayLevel)
        .method("rewardVideo", &M::rewardVideo)
        .method("rewardcomplete", &M::rewardcomplete)
        .method("StartLogoAnim", &M::StartLogoAnim);
}

}  // namespace triform
