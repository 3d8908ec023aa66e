// The settings file: a good file sets the ad ids and links; bad data is reported with the
// file and line and leaves the built-in values of what it could not set.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/core_classes.h"
#include "core/game_settings.h"
#include "core/mediation_settings.h"
#include "platform/base/journal.h"
#include "tests/core/game_test_world.h"
#include "tests/support/hostile_files.h"

namespace triform {
namespace {

// Feeds settings text and files to GameSettings and compares what ends up in its values and in
// those of MediationSettings with what the input should give. Those values are static and outlive
// a test, so the fixture resets them around each test and the table tests reset them again before
// each row. Errors are read back from the fixture's own journal, which the reset is not given and
// which has to be cleared separately before errors are counted. Most tests pass the text straight
// to loadText; the last three go through load and a path, where the file's name in the message and
// the reading itself matter too.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { resetCoreSharedValues(); }
    // Runs even when an ASSERT ends the test body early, so a failed test does not hand its loaded
    // values to the next one in the process.
    void TearDown() override { resetCoreSharedValues(); }

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        // The prefix is 10 characters with its space, which is what substr(10) cuts off:
        // "log-error a.json:2: x" comes back as "a.json:2: x". Other journal lines are skipped.
        for (const auto& l : journal.lines())
            if (l.starts_with("log-error ")) out.push_back(l.substr(10));
        return out;
    }
    /// Loads `text` afresh and checks that it logs one error starting with `error`, or none
    /// when `error` is nullptr.
    void loadExpecting(const char* text, const char* error) {
        // Without this the count below would include errors from earlier rows of the same test.
        journal.clear();
        // The result must agree with the journal: true exactly when no error is expected. The last
        // argument is the folder a relative caFile is resolved against.
        EXPECT_EQ(GameSettings::loadText(text, "scenes/settings.json", journal, "scenes"),
                  error == nullptr);
        const auto errs = errors();
        if (error) {
            // Guards errs[0] below. An ASSERT in a helper returns from the helper only, so the
            // calling test still goes on to compare the values of that row.
            ASSERT_EQ(errs.size(), 1u);
            EXPECT_TRUE(errs[0].starts_with(error)) << errs[0];
        } else {
            EXPECT_TRUE(errs.empty());
        }
    }

    Journal journal;
};

// Two entries are there for a reason: the third link is plain http, which links accept although
// the remote configuration address does not, and "someLaterLink" has no constant in GameSettings,
// so it shows that link names are open while ad setting names are a fixed set.
constexpr const char* kGoodFile = R"({
  "ads": {
    "applicationId": "app-1",
    "bannerAdUnitId": "top-1",
    "interOnModeSelection": "mode-1",
    "interOnSelectionAdUnitId": "sel-1",
    "rewardedAdUnitId": "rew-1",
    "ExtraBigbannerLeftAdUnitId": "left-1",
    "ExtraBigbannerRightAdUnitId": "right-1"
  },
  "links": {
    "gamePlayOtherTitle1": "https://store.test/one",
    "gamePlayOtherTitle2": "https://store.test/two",
    "gamePlayOtherTitle3": "http://store.test/three",
    "someLaterLink": "https://store.test/later"
  }
})";

TEST_F(Settings, AGoodFileSetsEveryAdIdAndLink) {
    EXPECT_TRUE(GameSettings::loadText(kGoodFile, "scenes/settings.json", journal));
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(MediationSettings::applicationId, "app-1");
    EXPECT_EQ(MediationSettings::bannerAdUnitId, "top-1");
    EXPECT_EQ(MediationSettings::interOnModeSelection, "mode-1");
    EXPECT_EQ(MediationSettings::interOnSelectionAdUnitId, "sel-1");
    EXPECT_EQ(MediationSettings::rewardedAdUnitId, "rew-1");
    EXPECT_EQ(MediationSettings::ExtraBigbannerLeftAdUnitId, "left-1");
    EXPECT_EQ(MediationSettings::ExtraBigbannerRightAdUnitId, "right-1");
    // Not an id the file can set: the table of bad data below has it refused as an unknown ad
    // setting.
    EXPECT_EQ(MediationSettings::interOnPauseAdUnitId, "");
    EXPECT_EQ(GameSettings::link(GameSettings::kLinkGamePlayOtherTitle1), "https://store.test/one");
    EXPECT_EQ(GameSettings::link(GameSettings::kLinkGamePlayOtherTitle2), "https://store.test/two");
    EXPECT_EQ(GameSettings::link(GameSettings::kLinkGamePlayOtherTitle3),
              "http://store.test/three");
    EXPECT_EQ(GameSettings::link("someLaterLink"), "https://store.test/later");
    // A link the file does not name keeps its built-in address.
    EXPECT_TRUE(GameSettings::link(GameSettings::kLinkPrivacyPolicy).starts_with("https://"));
    EXPECT_EQ(GameSettings::link("noSuchLink"), "");
}

TEST_F(Settings, TheResetBringsBackTheBuiltInValues) {
    // Taken before the load, while the fixture's reset still holds; after the load the file's
    // address has replaced it.
    const std::string builtinLink = GameSettings::link(GameSettings::kLinkGamePlayOtherTitle1);
    ASSERT_TRUE(GameSettings::loadText(kGoodFile, "scenes/settings.json", journal));
    resetCoreSharedValues();
    EXPECT_EQ(MediationSettings::applicationId, MediationSettings::kBuiltinApplicationId);
    EXPECT_EQ(MediationSettings::rewardedAdUnitId, MediationSettings::kBuiltinRewardedAdUnitId);
    EXPECT_EQ(GameSettings::link(GameSettings::kLinkGamePlayOtherTitle1), builtinLink);
    // The reset must also drop links that exist only because a file named them, not just restore
    // the ones it overwrote.
    EXPECT_EQ(GameSettings::link("someLaterLink"), "");
}

TEST_F(Settings, BadDataIsReportedWithFileAndLine) {
    const struct {
        const char* name;
        const char* text;
        const char* message;   // the start of the one error line
        // True where the fault is confined to one entry: the others still apply, whether they
        // stand before or after it. False where there is no usable "ads" object: the syntax error
        // comes after a well-formed banner id, yet that id is not applied, so nothing is set until
        // the whole text has parsed.
        bool bannerIdApplied;  // "bannerAdUnitId": "top-2" sits in every file that has one
    } cases[] = {
        {"syntax error", "{\n  \"ads\": {\n    \"bannerAdUnitId\": \"top-2\",\n  }\n}",
         "scenes/settings.json:4:", false},
        {"wrong kind of id",
         "{\n  \"ads\": {\n    \"rewardedAdUnitId\": 5,\n    \"bannerAdUnitId\": \"top-2\"\n  }\n}",
         "scenes/settings.json:3: the ad setting \"rewardedAdUnitId\"", true},
        {"id with a space",
         "{\n  \"ads\": {\n    \"rewardedAdUnitId\": \"a b\",\n    \"bannerAdUnitId\": \"top-2\"\n "
         " }\n}",
         "scenes/settings.json:3: the ad setting \"rewardedAdUnitId\"", true},
        {"unknown ad setting",
         "{\n  \"ads\": {\n    \"bannerAdUnitId\": \"top-2\",\n    \"bannerAdUnitID\": \"x\"\n  "
         "}\n}",
         "scenes/settings.json:4: unknown ad setting \"bannerAdUnitID\"", true},
        {"not a setting",
         "{\"ads\": {\"bannerAdUnitId\": \"top-2\",\n \"interOnPauseAdUnitId\": \"x\"}}",
         "scenes/settings.json:2: unknown ad setting \"interOnPauseAdUnitId\"", true},
        {"bad address",
         "{\"ads\": {\"bannerAdUnitId\": \"top-2\"},\n\"links\": {\n \"ownStorePage\": "
         "\"store.test/x\"}}",
         "scenes/settings.json:3: the link \"ownStorePage\"", true},
        {"unknown section", "{\"ads\": {\"bannerAdUnitId\": \"top-2\"},\n\n\"adverts\": {}}",
         "scenes/settings.json:3: unknown section \"adverts\"", true},
        {"ads not an object", "{\n\"ads\": [\"top-2\"]}",
         "scenes/settings.json:2: \"ads\" must be an object", false},
        {"not an object", "[1, 2]", "scenes/settings.json:1: expected {\"ads\"", false},
        {"empty file", "", "scenes/settings.json:1:", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise a "top-2" set by one row would still be there for the next, and rows that
        // expect the built-in id would fail.
        resetCoreSharedValues();
        journal.clear();
        // False means that something was reported, not that nothing changed: several rows still
        // set the banner id.
        EXPECT_FALSE(GameSettings::loadText(c.text, "scenes/settings.json", journal));
        const auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        // Only the start is compared, so the rest of the wording may change, but the file, the
        // line and the name of the setting may not.
        EXPECT_TRUE(errs[0].starts_with(c.message)) << errs[0];
        EXPECT_EQ(MediationSettings::bannerAdUnitId,
                  c.bannerIdApplied ? "top-2" : MediationSettings::kBuiltinBannerAdUnitId);
        // What could not be set keeps its built-in value.
        EXPECT_EQ(MediationSettings::rewardedAdUnitId, MediationSettings::kBuiltinRewardedAdUnitId);
        EXPECT_EQ(MediationSettings::interOnPauseAdUnitId, "");
        // In the "bad address" row the refused value has no scheme, so storing it in spite of the
        // error would fail here.
        EXPECT_TRUE(GameSettings::link(GameSettings::kLinkOwnStorePage).starts_with("https://"));
    }
}

TEST_F(Settings, TheAdManagerIdsAndTheRemoteServer) {
    const struct {
        const char* name;
        const char* text;
        const char* error;  // the start of the one error line; nullptr: none
        // nullptr where the row gives no valid banner id, so that the built-in one must remain.
        const char* bannerId;
        const char* address;
        // 5 is the built-in timeout, expected wherever the row sets none or a refused one. In
        // "timeout out of range" 600 is refused and 5 stays, while the address beside it is still
        // taken.
        double timeout;
    } cases[] = {
        {"good",
         "{\"adManager\": {\"BannerID\": \"b-1\"},\n\"remoteConfig\": {\"address\": "
         "\"https://config.test/r.json\", \"caFile\": \"ca.pem\", \"timeoutSeconds\": 2}}",
         nullptr, "b-1", "https://config.test/r.json", 2},
        {"plain http is refused",
         "{\"remoteConfig\": {\n\"address\": \"http://config.test/r.json\"}}",
         "scenes/settings.json:2: the remote configuration address must be an https", nullptr, "",
         5},
        {"timeout out of range",
         "{\"remoteConfig\": {\"address\": \"https://config.test/r.json\",\n\"timeoutSeconds\": "
         "600}}",
         "scenes/settings.json:2: \"timeoutSeconds\"", nullptr, "https://config.test/r.json", 5},
        {"unknown id", "{\"adManager\": {\"BannerID\": \"b-1\",\n\"BannerId\": \"x\"}}",
         "scenes/settings.json:2: unknown ad manager id \"BannerId\"", "b-1", "", 5},
        {"id with a space", "{\"adManager\": {\n\"BannerID\": \"b 1\"}}",
         "scenes/settings.json:2: the ad manager id \"BannerID\"", nullptr, "", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetCoreSharedValues();
        // Copied after the reset and before the load, so it holds the built-in id whatever the row
        // goes on to set.
        const std::string builtinBanner = GameSettings::adManagerIds().BannerID;
        loadExpecting(c.text, c.error);
        EXPECT_EQ(GameSettings::adManagerIds().BannerID, c.bannerId ? c.bannerId : builtinBanner);
        EXPECT_EQ(GameSettings::remoteServer().address, c.address);
        EXPECT_DOUBLE_EQ(GameSettings::remoteServer().timeoutSeconds, c.timeout);
    }
    EXPECT_EQ(GameSettings::remoteServer().address, "");  // reset gives the embedded file back
    resetCoreSharedValues();
    // The first row is loaded again because it is the only one with a caFile, and later rows have
    // reset what it set.
    ASSERT_TRUE(GameSettings::loadText(cases[0].text, "scenes/settings.json", journal, "scenes"));
    // A relative caFile is joined to the folder given to loadText, so "ca.pem" with "scenes"
    // becomes scenes/ca.pem.
    EXPECT_EQ(GameSettings::remoteServer().caFile, std::filesystem::path("scenes") / "ca.pem");
    resetCoreSharedValues();
    EXPECT_EQ(GameSettings::remoteServer().address, "");
}

TEST_F(Settings, TheInterstitialFrequencyCap) {
    const struct {
        const char* name;
        const char* text;
        const char* error;  // the start of the one error line; nullptr: none
        // What the cap must be after the load, with the built-in 60 and 120 for whatever was not
        // set. In "negative" the 10 is taken and the -5 refused, giving 10 and 120; zero is a
        // valid value for both. In "a text" the quoted "60" equals the built-in number, so there
        // the error line is what shows the refusal.
        double first, every;
    } cases[] = {
        {"good",
         "{\"adNetwork\": {\"interstitialFirstSeconds\": 30, \"interstitialEverySeconds\": 90}}",
         nullptr, 30, 90},
        {"no cap",
         "{\"adNetwork\": {\"interstitialFirstSeconds\": 0,\n\"interstitialEverySeconds\": 0}}",
         nullptr, 0, 0},
        {"negative",
         "{\"adNetwork\": {\"interstitialFirstSeconds\": 10,\n\"interstitialEverySeconds\": -5}}",
         "scenes/settings.json:2: \"interstitialEverySeconds\" must be a number", 10, 120},
        {"a text", "{\"adNetwork\": {\n\"interstitialFirstSeconds\": \"60\"}}",
         "scenes/settings.json:2: \"interstitialFirstSeconds\" must be a number", 60, 120},
        {"unknown", "{\"adNetwork\": {\n\"interstitialFirst\": 5}}",
         "scenes/settings.json:2: unknown ad network setting", 60, 120},
        {"not an object", "{\n\"adNetwork\": 60}", "scenes/settings.json:2: \"adNetwork\" must be",
         60, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetCoreSharedValues();
        loadExpecting(c.text, c.error);
        EXPECT_DOUBLE_EQ(GameSettings::interstitialCap().firstSeconds, c.first);
        EXPECT_DOUBLE_EQ(GameSettings::interstitialCap().everySeconds, c.every);
    }
    resetCoreSharedValues();
    EXPECT_DOUBLE_EQ(GameSettings::interstitialCap().firstSeconds, 60);
}

// What cannot be read keeps the built-in values and says why, at once: a named pipe or a
// device in the file's place once hung the start or filled the memory.
TEST_F(Settings, AFileThatCannotBeReadKeepsTheBuiltInValues) {
    test::GameTestWorld w;  // a temporary folder
    for (const auto& c : test::unreadableFiles(w.folder(), GameSettings::kMaxFileBytes)) {
        SCOPED_TRACE(c.file.string());
        resetCoreSharedValues();
        journal.clear();
        EXPECT_FALSE(GameSettings::load(c.file, journal));
        const auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        // Compared whole, unlike the parse errors: the folder and file name, then the reason
        // expected for this kind of file. There is no line number, since no text was read.
        EXPECT_EQ(errs[0], c.file.parent_path().filename().string() + "/" +
                               c.file.filename().string() + ": cannot read the settings file (" +
                               c.why + "); using the built-in settings");
        EXPECT_EQ(MediationSettings::applicationId, MediationSettings::kBuiltinApplicationId);
    }
}

TEST_F(Settings, AFileOnDiskIsNamedByFolderAndName) {
    test::GameTestWorld w;
    resetCoreSharedValues();
    {
        // The braces around this close the stream, which flushes the text to disk before load
        // opens the file.
        std::ofstream out(w.folder() / "settings.json");
        out << "{\"ads\": {\n\"applicationId\": \"\"}}";
    }
    EXPECT_FALSE(GameSettings::load(w.folder() / "settings.json", journal));
    const auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    // Only the last folder and the file name appear, not the full path, which is the same form as
    // the "scenes/settings.json" the text tests pass by hand.
    EXPECT_TRUE(errs[0].starts_with(w.folder().filename().string() + "/settings.json:2: "))
        << errs[0];
    EXPECT_EQ(MediationSettings::applicationId, MediationSettings::kBuiltinApplicationId);
}

TEST_F(Settings, TheShippedFileIsGoodAndSetsEverySetting) {
    // The lambda runs only if the check fails, after load has filled the journal, and puts every
    // error found into the failure message.
    EXPECT_TRUE(GameSettings::load(TRIFORM_SCENES_DIR "/settings.json", journal)) << [&] {
        std::string all;
        for (const auto& e : errors()) all += e + "\n";
        return all;
    }();
    // Pointers, so that a failure prints the value itself. An ad id newly made settable has to be
    // added here to be covered; interOnPauseAdUnitId is left out because a file cannot set it.
    for (const std::string* id :
         {&MediationSettings::applicationId, &MediationSettings::bannerAdUnitId,
          &MediationSettings::interOnModeSelection, &MediationSettings::interOnSelectionAdUnitId,
          &MediationSettings::rewardedAdUnitId, &MediationSettings::ExtraBigbannerLeftAdUnitId,
          &MediationSettings::ExtraBigbannerRightAdUnitId}) {
        // Relies on built-in ids starting with "builtin-": a new one needs that prefix for this
        // check to notice that the shipped file leaves it out.
        EXPECT_FALSE(id->starts_with("builtin-")) << *id << " was not set by the shipped file";
    }
    for (std::string_view link :
         {GameSettings::kLinkGamePlayOtherTitle1, GameSettings::kLinkGamePlayOtherTitle2,
          GameSettings::kLinkGamePlayOtherTitle3, GameSettings::kLinkMenuOtherTitle1,
          GameSettings::kLinkMenuOtherTitle2, GameSettings::kLinkMenuOtherTitle3,
          GameSettings::kLinkMenuOtherTitle4, GameSettings::kLinkOwnStorePage,
          GameSettings::kLinkDeveloperPage, GameSettings::kLinkPrivacyPolicy,
          GameSettings::kLinkFacebookShare, GameSettings::kLinkTwitterShare,
          GameSettings::kLinkGPlusShare}) {
        // Stricter than the loader, which also takes plain http links.
        EXPECT_TRUE(GameSettings::link(link).starts_with("https://")) << link;
    }
    // The caps scenarios/ads/interstitial_frequency_cap.scn plays with.
    EXPECT_DOUBLE_EQ(GameSettings::interstitialCap().firstSeconds, 60);
    EXPECT_DOUBLE_EQ(GameSettings::interstitialCap().everySeconds, 120);
}

}  // namespace
}  // namespace triform
