#pragma once
// Every key the game keeps in the preference store, spelled exactly as stored, with the default
// each reader passes. These are the only values that outlive a run. Keys are case-sensitive:
// note the capital L in "unLockRobot" and the lower-case u in "unlockLevel".
//
// Where two readers read one key with different defaults ("FXValue"), each reader has its own
// constant; a reader never borrows another reader's default. Keys nothing reads
// ("Selected_level", "Coming_From_OtherScene") have no default.

#include <cstdint>
#include <string>
#include <string_view>

namespace triform {

/// Levels in the gameplay scene (level numbers 1 to 10).
inline constexpr int kLevelCount = 10;
/// Robot skins (skin index 0 to 4; stored keys "unLockRobot1" to "unLockRobot5").
inline constexpr int kSkinCount = 5;

/// The player's currency balance.
inline constexpr std::string_view kXpKey = "XP";
inline constexpr std::int32_t kXpDefault = 0;

/// The highest open level.
inline constexpr std::string_view kUnlockLevelKey = "unlockLevel";
inline constexpr std::int32_t kUnlockLevelDefault = 1;

/// The robot skin in use, 0 to 4.
inline constexpr std::string_view kSelectedRobotKey = "Selected_Robot";
inline constexpr std::int32_t kSelectedRobotDefault = 0;

/// Skin ownership: "unLockRobot" followed by n = skin index + 1; 1 when owned.
inline constexpr std::string_view kUnLockRobotKeyPrefix = "unLockRobot";
inline constexpr std::int32_t kUnLockRobotDefault = 0;
/// The ownership key of a skin index (0 gives "unLockRobot1"); any index is formatted as is.
inline std::string unLockRobotKey(int skinIndex) {
    return std::string(kUnLockRobotKeyPrefix) + std::to_string(skinIndex + 1);
}

/// Music volume, 0 to 1 (float).
inline constexpr std::string_view kMusicValueKey = "MusicValue";
inline constexpr float kMusicDefault = 0.4f;

/// Effects volume, 0 to 1 (float). Its readers disagree on the default.
inline constexpr std::string_view kFxValueKey = "FXValue";
/// The volume keeper `SoundManager`.
inline constexpr float kFxDefaultSoundManager = 0.8f;
/// The sound-cue player `soundManagerGamePlay`.
inline constexpr float kFxDefaultCuePlayer = 0.6f;
/// The pause dialogue.
inline constexpr float kFxDefaultPauseDialogue = 0.6f;

/// 1 once the player chose never to be asked for a rating.
inline constexpr std::string_view kRateUsKey = "RateUs";
inline constexpr std::int32_t kRateUsDefault = 0;

/// Tested by the rate logic (divisible by 3 opens the dialogue); nothing writes it.
inline constexpr std::string_view kLevelKey = "Level";
inline constexpr std::int32_t kLevelDefault = 1;

/// 1 once the accelerator has been pressed since installation.
inline constexpr std::string_view kGameStartedKey = "GameStarted";
inline constexpr std::int32_t kGameStartedDefault = 0;

/// 1 when the remote configuration allows banners and interstitials.
inline constexpr std::string_view kRemoteConfigCheckKey = "RemoteConfigCheck";
inline constexpr std::int32_t kRemoteConfigCheckDefault = 0;

/// 1 once the consent question has been answered.
inline constexpr std::string_view kTermsShownKey = "TermsShown";
inline constexpr std::int32_t kTermsShownDefault = 0;

/// 1 when the player agreed to personalised ads.
inline constexpr std::string_view kUserConsentKey = "userConsent";
inline constexpr std::int32_t kUserConsentDefault = 0;

/// The level last started from the level list or the ad manager's video (never read).
inline constexpr std::string_view kSelectedLevelKey = "Selected_level";

/// Set when the player leaves the main menu panel for robot selection (never read).
inline constexpr std::string_view kComingFromOtherSceneKey = "Coming_From_OtherScene";

}  // namespace triform
