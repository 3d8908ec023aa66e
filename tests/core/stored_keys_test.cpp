// A fresh installation: every stored key, spelled as the game stores it, reads its reader's
// default from an empty preference store.

#include <gtest/gtest.h>

#include <string>

#include "core/stored_keys.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

// Sets each constant beside a literal copy of its key and default. The repetition is deliberate:
// renaming a key would lose the values already saved under the old name, so such a change has to
// fail here first.
struct IntKeyCase {
    std::string_view key;
    std::int32_t readerDefault;
    const char* expectedKey;
    std::int32_t expectedDefault;
};

// The same key can appear in several rows with different defaults, so reader tells them apart in a
// failure message.
struct FloatKeyCase {
    std::string_view key;
    float readerDefault;
    const char* expectedKey;
    float expectedDefault;
    const char* reader;
};

TEST(FreshInstallation, IntegerKeysReadTheirDefaults) {
    const IntKeyCase cases[] = {
        {kXpKey, kXpDefault, "XP", 0},
        {kUnlockLevelKey, kUnlockLevelDefault, "unlockLevel", 1},
        {kSelectedRobotKey, kSelectedRobotDefault, "Selected_Robot", 0},
        {kRateUsKey, kRateUsDefault, "RateUs", 0},
        {kLevelKey, kLevelDefault, "Level", 1},
        {kGameStartedKey, kGameStartedDefault, "GameStarted", 0},
        {kRemoteConfigCheckKey, kRemoteConfigCheckDefault, "RemoteConfigCheck", 0},
        {kTermsShownKey, kTermsShownDefault, "TermsShown", 0},
        {kUserConsentKey, kUserConsentDefault, "userConsent", 0},
    };
    // One world serves every row, because reading a key does not store it.
    test::GameTestWorld w;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedKey);
        EXPECT_EQ(c.key, c.expectedKey);
        EXPECT_EQ(w.prefs().getInt(c.key, c.readerDefault), c.expectedDefault);
        // Checked after the read: falling back to a default must leave the key absent.
        EXPECT_FALSE(w.prefs().has(c.key));
    }
}

// FXValue has no single default: one reader falls back to 0.8 and two others to 0.6. Since a read
// stores nothing, the first reader's fallback does not become the next one's value.
TEST(FreshInstallation, VolumesReadEachReadersOwnDefault) {
    const FloatKeyCase cases[] = {
        {kMusicValueKey, kMusicDefault, "MusicValue", 0.4f, "every reader"},
        {kFxValueKey, kFxDefaultSoundManager, "FXValue", 0.8f, "SoundManager"},
        {kFxValueKey, kFxDefaultCuePlayer, "FXValue", 0.6f, "soundManagerGamePlay"},
        {kFxValueKey, kFxDefaultPauseDialogue, "FXValue", 0.6f, "pause dialogue"},
    };
    test::GameTestWorld w;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expectedKey) + " read by " + c.reader);
        EXPECT_EQ(c.key, c.expectedKey);
        EXPECT_FLOAT_EQ(w.prefs().getFloat(c.key, c.readerDefault), c.expectedDefault);
    }
}

TEST(FreshInstallation, SkinOwnershipKeysAreNumberedFromOne) {
    test::GameTestWorld w;
    for (int skin = 0; skin < kSkinCount; ++skin) {
        // Skins count from 0 in code but from 1 in the stored key, so skin 0 is "unLockRobot1" and
        // skin 4 is "unLockRobot5".
        const std::string expected = "unLockRobot" + std::to_string(skin + 1);
        EXPECT_EQ(unLockRobotKey(skin), expected);
        EXPECT_EQ(w.prefs().getInt(unLockRobotKey(skin), kUnLockRobotDefault), 0) << expected;
    }
    // The loop above runs only up to kSkinCount and would pass with a smaller count, so the number
    // itself is pinned here.
    EXPECT_EQ(kSkinCount, 5);
    EXPECT_EQ(kLevelCount, 10);
}

TEST(FreshInstallation, KeysNothingReadsAreSpelledAsStored) {
    EXPECT_EQ(kSelectedLevelKey, "Selected_level");
    EXPECT_EQ(kComingFromOtherSceneKey, "Coming_From_OtherScene");
}

}  // namespace
}  // namespace triform
