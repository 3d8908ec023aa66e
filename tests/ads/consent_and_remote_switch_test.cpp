// The consent screen (asked once, "yes" at once, "no" after 6 s, later runs pass straight
// through, later scenes only update the answer) and the remote switch (what each fetch status
// does to the stored "RemoteConfigCheck").

#include <gtest/gtest.h>

#include <string>

#include "ads/ad_service.h"
#include "ads/ads_classes.h"
#include "ads/remote_config_switch.h"
#include "ads/user_consent_manager.h"
#include "core/core_classes.h"
#include "core/game_settings.h"
#include "core/mediation_settings.h"
#include "core/stored_keys.h"
#include "platform/scene/scene_object.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

// Plays the consent screen through a game of two scenes. launch() loads the first one, the tests
// press buttons by method name, and the outcome is read from the stored keys,
// MediationSettings::userConsent, the active scene and the "ad initialize" lines.
class ConsentScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerCoreClasses();
        registerAdsClasses();
    }
    // The registry is global, so its shared state is reset before the next test builds its world.
    void TearDown() override { Registry::global().resetShared(); }

    // Build index 0: the consent screen with its AdService; 1: the scene after it, which
    // carries a consent screen too (as the menu does).
    void addScenes(test::GameTestWorld& world) {
        // Both scenes hold the same objects, so any difference in behaviour comes from where the
        // consent component wakes: in the first scene it asks or moves on, in the second it only
        // updates the answer.
        for (const char* name : {"Consent", "Next"}) {
            world.scenes().add(name, [](World& wd) {
                SceneObject& ads = wd.createObject("AdService");
                ads.addComponent<AdService>();
                SceneObject& panel = wd.createObject("TermsPanel");
                // The panel and the button start inactive and the background starts active, so a
                // check that finds one of them changed knows the component did it.
                panel.setActive(false);
                SceneObject& privacy = wd.createObject("PrivacyButton");
                privacy.setActive(false);
                SceneObject& background = wd.createObject("Background");
                auto& consent = wd.createObject("Consent").addComponent<UserConsentManager>();
                consent.TermsPanel = &panel;
                consent.PrivacyButton = &privacy;
                consent.Background = &background;
            });
        }
    }
    void launch(test::GameTestWorld& world) {
        addScenes(world);
        world.world().loadSceneIndex(0);
        // Two frames cover the start of the first scene and, when the answer is already stored,
        // the change to the next one.
        world.frames(2);
    }
    // A path that finds no object counts as inactive. activeSelf reads the object's own flag, not
    // that of its parents.
    static bool active(test::GameTestWorld& world, const char* path) {
        SceneObject* o = world.world().findByPath(path);
        return o && o->activeSelf();
    }
    // Looks the component up afresh on each call, because a scene change replaces it; do not keep
    // the reference across one. At least one consent screen must exist, as front() on an empty
    // list is undefined.
    static UserConsentManager& consent(test::GameTestWorld& world) {
        return *world.world().componentsOf<UserConsentManager>(false).front();
    }

    test::GameTestWorld w;
};

TEST_F(ConsentScreen, AFreshInstallAsksAndYesMovesOnAtOnce) {
    launch(w);
    EXPECT_TRUE(active(w, "/TermsPanel"));
    EXPECT_EQ(w.world().activeSceneName(), "Consent");
    // The ad service is not initialised before the answer is known.
    EXPECT_EQ(w.countPrefix("ad initialize"), 0);
    w.frames(600);  // it waits for the answer as long as it takes
    EXPECT_EQ(w.world().activeSceneName(), "Consent");

    test::callMethod(consent(w), "OnClickYes");
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(w.prefs().getInt(kUserConsentKey, -1), 1);
    EXPECT_EQ(w.prefs().getInt(kTermsShownKey, -1), 1);
    EXPECT_TRUE(MediationSettings::userConsent);
    EXPECT_FALSE(active(w, "/TermsPanel"));
    EXPECT_TRUE(w.has("log userConsent true"));
    EXPECT_TRUE(w.has("ad initialize true"));
    // The scene change asked for by the answer needs a frame to take effect.
    w.frames(1);
    EXPECT_EQ(w.world().activeSceneName(), "Next");
}

TEST_F(ConsentScreen, NoMovesOnSixSecondsAfterTheAnswer) {
    launch(w);
    MediationSettings::userConsent = true;  // whatever was in memory, "no" wins
    test::callMethod(consent(w), "OnClickNo");
    // The answer is stored at once even though the move to the next scene has to wait.
    EXPECT_EQ(w.prefs().getInt(kUserConsentKey, -1), 0);
    EXPECT_EQ(w.prefs().getInt(kTermsShownKey, -1), 1);
    EXPECT_FALSE(MediationSettings::userConsent);
    EXPECT_TRUE(w.has("log userConsent false"));
    // The two runs lie on either side of the 6 second wait: at 5.9 s nothing has happened, and at
    // 5.9 + 0.2 = 6.1 s the ads are initialised.
    w.runFor(5.9);
    EXPECT_EQ(w.world().activeSceneName(), "Consent");
    EXPECT_EQ(w.countPrefix("ad initialize"), 0);
    w.runFor(0.2);
    EXPECT_TRUE(w.has("ad initialize false"));
    w.frames(1);
    EXPECT_EQ(w.world().activeSceneName(), "Next");
}

TEST_F(ConsentScreen, LaterRunsPassStraightThroughWithTheStoredAnswer) {
    for (const int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        test::GameTestWorld run;
        // Both keys must be stored before launch(), since the first scene decides from them
        // whether to ask. The shown key makes it skip the panel, and the consent key supplies the
        // answer passed to the ads.
        run.prefs().setInt(kTermsShownKey, 1);
        run.prefs().setInt(kUserConsentKey, stored);
        launch(run);
        EXPECT_FALSE(active(run, "/TermsPanel"));
        EXPECT_EQ(MediationSettings::userConsent, stored == 1);
        EXPECT_TRUE(run.has(stored ? "ad initialize true" : "ad initialize false"));
        EXPECT_EQ(run.world().activeSceneName(), "Next");
        EXPECT_EQ(run.countPrefix("ad initialize"), 1);  // and not again in the next scene
    }
}

TEST_F(ConsentScreen, InALaterSceneAnAnswerOnlyUpdatesTheConsent) {
    w.prefs().setInt(kTermsShownKey, 1);
    w.prefs().setInt(kUserConsentKey, 0);
    // With the terms stored as shown, launch() already passes the first scene, so every press
    // below reaches the consent screen of the second one.
    launch(w);
    ASSERT_EQ(w.world().activeSceneName(), "Next");
    // Here the screen hides its background and offers the privacy button, so the game stays
    // visible and the terms can be reopened.
    EXPECT_FALSE(active(w, "/Background"));
    EXPECT_TRUE(active(w, "/PrivacyButton"));
    EXPECT_FALSE(active(w, "/TermsPanel"));

    test::callMethod(consent(w), "OpenTerms");
    EXPECT_TRUE(active(w, "/TermsPanel"));
    // The switch is turned on ahead of the banner requests that follow, which have to reach the
    // network to show the consent they carry.
    w.prefs().setInt(kRemoteConfigCheckKey, 1);
    w.mark();
    test::callMethod(consent(w), "OnClickYes");
    w.runFor(7);
    EXPECT_EQ(w.prefs().getInt(kUserConsentKey, -1), 1);
    EXPECT_TRUE(MediationSettings::userConsent);
    EXPECT_EQ(w.world().activeSceneName(), "Next");
    EXPECT_EQ(w.countPrefix("ad initialize"), 0);
    EXPECT_EQ(w.countPrefix("scene load"), 0);
    // The next request takes the new answer.
    AdService::instance()->requestTopBanner("top");
    EXPECT_TRUE(w.has("adnet load banner top personalised"));

    test::callMethod(consent(w), "OnClickNo");
    // Seven seconds outlast the 6 second wait that "no" has in the first scene, so a delayed move
    // would have shown by now.
    w.runFor(7);
    EXPECT_EQ(w.world().activeSceneName(), "Next");
    // A side banner has its own unit id, so this line cannot be confused with the top banner's
    // request above.
    AdService::instance()->requestSideBanner(BannerSide::left);
    EXPECT_TRUE(w.has("adnet load banner " + MediationSettings::ExtraBigbannerLeftAdUnitId +
                      " non-personalised"));
}

TEST_F(ConsentScreen, ThePrivacyPolicyOpensTheSettingsLink) {
    launch(w);
    test::callMethod(consent(w), "OpenPrivacyPolicy");
    // The expected address is taken from the settings, so a new policy link needs no change here.
    EXPECT_TRUE(w.has("url " + GameSettings::link(GameSettings::kLinkPrivacyPolicy)));
}

// --- The remote switch ------------------------------------------------------------------

class RemoteSwitch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerCoreClasses();
        registerAdsClasses();
    }
    void TearDown() override { Registry::global().resetShared(); }

    // Set the server's answer through this before run(), because the component fetches during the
    // frames run() plays.
    FileRemoteConfig& remote() { return *w.services().fileRemoteConfig(); }
    void run() {
        w.world().createObject("RemoteConfig").addComponent<RemoteConfigSwitch>();
        // Five frames are enough for the whole chain of configuring, fetching, activating and
        // storing while no latency is set.
        w.frames(5);
    }

    test::GameTestWorld w;
};

// -1: never written.
int stored(test::GameTestWorld& w) {
    return w.prefs().getInt(kRemoteConfigCheckKey, -1);
}

TEST_F(RemoteSwitch, ASuccessfulFetchStoresShowAdsAndroid) {
    // A fetched value replaces the stored one in both directions. When the server names nothing,
    // the default true is stored as well and turns a 0 into 1, and the text "0" counts as false.
    const struct {
        const char* remote;  // nullptr: the server does not name it (the default true)
        int before;
        int after;
    } cases[] = {{"true", -1, 1}, {"false", -1, 0}, {"false", 1, 0},
                 {"true", 0, 1},  {nullptr, 0, 1},  {"0", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.remote ? c.remote : "(default)") + " over " +
                     std::to_string(c.before));
        test::GameTestWorld fresh;
        // A before of -1 leaves the key unwritten, as on a first run.
        if (c.before >= 0) fresh.prefs().setInt(kRemoteConfigCheckKey, c.before);
        if (c.remote) fresh.services().fileRemoteConfig()->setFromText("ShowAdsAndroid", c.remote);
        fresh.world().createObject("RemoteConfig").addComponent<RemoteConfigSwitch>();
        fresh.frames(5);
        EXPECT_EQ(stored(fresh), c.after);
        EXPECT_TRUE(fresh.has("log Fetch completed successfully!"));
        EXPECT_TRUE(fresh.has("log Current Data:"));
    }
}

TEST_F(RemoteSwitch, TheStepsLogInOrder) {
    remote().setFromText("ShowAdsAndroid", "false");
    run();
    const char* order[] = {
        "log RemoteConfig configured and ready!", "log Fetching data...", "remote fetch",
        "log Fetch completed successfully!",      "remote activate",      "log Current Data:"};
    // Each line must come strictly after the one before it; -1 allows the first to be at index 0.
    int last = -1;
    for (const char* line : order) {
        const int at = w.indexOf(line);
        EXPECT_GT(at, last) << line;
        last = at;
    }
    // The line ends in a time that differs between runs, so only its beginning is compared, and it
    // must appear exactly once.
    EXPECT_EQ(w.countPrefix("log Remote data loaded and ready (last fetch time "), 1);
}

TEST_F(RemoteSwitch, FailuresLeaveTheStoredValueAsItWas) {
    const struct {
        const char* name;
        // Puts the config into the failing state; lambdas without captures convert to this plain
        // function pointer.
        void (*steer)(FileRemoteConfig&);
        const char* taskLine;  // nullptr: no fetch at all
        const char* statusLine;
    } cases[] = {
        {"error", [](FileRemoteConfig& r) { r.failNext("error"); },
         "log Fetch encountered an error.", "log Fetch failed for unknown reason"},
        {"throttled", [](FileRemoteConfig& r) { r.throttle(60); },
         "log Fetch encountered an error.", "log Fetch throttled until 60.00"},
        {"pending", [](FileRemoteConfig& r) { r.pending(); }, "log Fetch canceled.",
         "log Latest Fetch call still pending."},
        {"unavailable", [](FileRemoteConfig& r) { r.unavailable(); }, nullptr,
         "log-error Could not resolve all remote config dependencies: Unavailable"},
    };
    for (const auto& c : cases) {
        for (const int before : {-1, 0, 1}) {
            SCOPED_TRACE(std::string(c.name) + " over " + std::to_string(before));
            test::GameTestWorld fresh;
            if (before >= 0) fresh.prefs().setInt(kRemoteConfigCheckKey, before);
            FileRemoteConfig& r = *fresh.services().fileRemoteConfig();
            // The server offers the opposite of what is stored ("false" over 1, "true" over 0 or
            // nothing), so a value that slipped through a failed fetch would change the key and be
            // noticed.
            r.setFromText("ShowAdsAndroid", before == 1 ? "false" : "true");
            c.steer(r);
            fresh.world().createObject("RemoteConfig").addComponent<RemoteConfigSwitch>();
            fresh.frames(5);
            EXPECT_EQ(stored(fresh), before);
            if (c.taskLine) {
                EXPECT_TRUE(fresh.has(c.taskLine));
            }
            EXPECT_TRUE(fresh.has(c.statusLine));
            EXPECT_FALSE(fresh.has("log Current Data:"));
            // An unavailable config stops before any fetch. The other failures come from exactly
            // one attempt, with no second try within these frames.
            EXPECT_EQ(fresh.count("remote fetch"), c.taskLine ? 1 : 0);
        }
    }
}

TEST_F(RemoteSwitch, AnAnswerAfterItsObjectIsGoneIsDropped) {
    // Half a second is far longer than the two frames played before the object is destroyed, so
    // the answer is still under way at that moment. runFor(2) then passes the time it was due, and
    // the stored 1 must survive the server's "false". The absent "Fetching data..." line shows
    // that the chain ended before its fetch step.
    remote().setLatency(0.5);
    remote().setFromText("ShowAdsAndroid", "false");
    w.prefs().setInt(kRemoteConfigCheckKey, 1);
    SceneObject& o = w.world().createObject("RemoteConfig");
    o.addComponent<RemoteConfigSwitch>();
    w.frames(2);
    w.world().destroy(o);
    w.runFor(2);
    EXPECT_EQ(stored(w), 1);
    EXPECT_FALSE(w.has("log Fetching data..."));
}

}  // namespace
}  // namespace triform
