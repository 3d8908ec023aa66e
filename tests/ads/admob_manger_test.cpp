// The self-contained ad manager: its start step, its banners, its interstitials, and the
// reward of its rewarded video (paid on close, early close too; not reset; codes outside the
// table pay nothing but the next video is still requested); one live instance per run.

#include <gtest/gtest.h>

#include <string>

#include "ads/ad_service.h"
#include "ads/admob_manger.h"
#include "ads/ads_classes.h"
#include "core/core_classes.h"
#include "core/game_settings.h"
#include "core/mediation_settings.h"
#include "core/stored_keys.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/text.h"
#include "tests/core/game_test_world.h"

namespace triform {

// Stands in for the menu's robot selection: the manager finds its balance label by name.
class RobotSelection : public Component {
public:
    Ref<Text> XPText;
    // The field is registered under its own name, so code that knows only the names
    // "RobotSelection" and "XPText" can still reach the label.
    static void reflect(ClassBuilder<RobotSelection>& c) {
        c.field("XPText", &RobotSelection::XPText);
    }
};

namespace {

// googletest builds a new fixture object for each test, so every test begins with its own world,
// preferences and ad network in `w`.
class AdManager : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // This runs once before the suite's first test. The registry outlives the tests, so the
        // lookup below keeps RobotSelection from being added a second time when the suite is
        // repeated in one process.
        registerCoreClasses();
        registerAdsClasses();
        if (!Registry::global().find("RobotSelection"))
            Registry::global().add<RobotSelection>("RobotSelection");
    }
    // With the switch at 0 the manager requests no banners or interstitials, so it is set here,
    // before any test calls start().
    void SetUp() override { w.prefs().setInt(kRemoteConfigCheckKey, 1); }
    void TearDown() override { Registry::global().resetShared(); }

    // Whatever should affect the first loads (fill, consent, the switch, a stored balance) must be
    // set before this call, because the loads are requested and finished inside it.
    AdmobManger& start() {
        AdmobManger& m = w.world().createObject("AdmobManger").addComponent<AdmobManger>();
        w.runFor(0.3);  // started, and every pre-load has ended
        return m;
    }
    const GameSettings::AdManagerIds& ids() const { return GameSettings::adManagerIds(); }
    // A test that stores no balance counts from 0, so a single payment of 300 then reads 300.
    int xp() { return w.prefs().getInt(kXpKey, kXpDefault); }
    // An ASSERT in a void helper leaves only the helper: if no video can be closed, the wait is
    // skipped but the calling test carries on to its own checks.
    void closeVideo(bool toTheEnd) {
        if (toTheEnd)
            ASSERT_TRUE(w.adnet().finishRewarded());
        else
            ASSERT_TRUE(w.adnet().closeShown());
        w.runFor(0.3);  // the close is delivered and the next video loads
    }

    test::GameTestWorld w;
};

TEST_F(AdManager, TheStartStepLoadsEverythingAndShowsTheTopBanner) {
    AdmobManger& m = start();
    EXPECT_EQ(m.AppID, ids().AppID);
    const std::string order[] = {
        "adnet start " + ids().AppID,
        "adnet load banner " + ids().BannerID + " non-personalised",
        "adnet show banner " + ids().BannerID,
        "log showbanner",
        "adnet load interstitial " + ids().InterstitialID + " non-personalised",
        "adnet load interstitial " + ids().InterstitialID2 + " non-personalised",
        "adnet load rewarded " + ids().RewardedID + " non-personalised",
        "log Start method"};
    // Each line must come strictly later than the one before, while other lines may stand between
    // them. Starting at -1 lets the first line sit at index 0.
    int last = -1;
    for (const auto& line : order) {
        const int at = w.indexOf(line);
        EXPECT_GT(at, last) << line;
        last = at;
    }
    const auto screen = w.adnet().onScreen();
    ASSERT_EQ(screen.size(), 1u);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(screen[0].size, (AdSize{320, 40}));
    EXPECT_EQ(screen[0].position, AdPosition::TopLeft);
    EXPECT_EQ(AdmobManger::Instance(), &m);
    EXPECT_TRUE(m.object().persistent());
}

TEST_F(AdManager, TheBannersOfTheTable) {
    AdmobManger& m = start();
    // The top banner is already up from the start step. Hiding it leaves just the two big banners
    // to be counted below.
    m.hideBanner();
    m.RequestBanner2();
    m.RequestBanner3();
    w.runFor(0.3);
    m.showBanner2();
    m.showBanner3();
    auto screen = w.adnet().onScreen();
    ASSERT_EQ(screen.size(), 2u);
    EXPECT_EQ(screen[0].unitId, ids().BigBannerID);
    EXPECT_EQ(screen[0].size, (AdSize{300, 300}));
    EXPECT_EQ(screen[0].position, AdPosition::BottomRight);
    EXPECT_EQ(screen[1].unitId, ids().BigBannerID2);
    EXPECT_EQ(screen[1].size, (AdSize{340, 50}));
    EXPECT_EQ(screen[1].position, AdPosition::BottomLeft);

    // After mark() the log is searched from this point, so indexes 0 and 1 mean that hiding and
    // then destroying are the very first things hideBanner2 causes.
    w.mark();
    m.hideBanner2();
    EXPECT_EQ(w.indexOf("adnet hide banner " + ids().BigBannerID), 0);
    EXPECT_EQ(w.indexOf("adnet destroy banner " + ids().BigBannerID), 1);
    m.hideBanner3();
    EXPECT_TRUE(w.has("adnet destroy banner " + ids().BigBannerID2));
    EXPECT_TRUE(w.adnet().onScreen().empty());
    m.showBanner();  // the top banner was only hidden
    EXPECT_EQ(w.adnet().onScreen().size(), 1u);
}

TEST_F(AdManager, ReplacingABannerLeavesTheEarlierOneOnScreen) {
    AdmobManger& m = start();
    // start() has already put one top banner up. This request puts a new banner in the manager's
    // field without taking the old one down, so the count goes from 1 to 2, and hideBanner brings
    // it back to 1.
    m.RequestBanner();
    w.runFor(0.3);
    m.showBanner();
    EXPECT_EQ(w.adnet().onScreen().size(), 2u);
    m.hideBanner();  // only the banner in the field
    EXPECT_EQ(w.adnet().onScreen().size(), 1u);
}

TEST_F(AdManager, AnInterstitialNotLoadedIsRequestedInsteadOfShown) {
    // The start step's loads must fail, so fill is off while it runs. It is on again before the
    // show calls, so the requests they make instead can succeed.
    w.adnet().setFill(false);
    AdmobManger& m = start();
    w.adnet().setFill(true);
    w.mark();
    m.ShowInterstitial();
    m.ShowInterstitial2();
    EXPECT_FALSE(w.adnet().isShowing());
    EXPECT_TRUE(w.has("adnet load interstitial " + ids().InterstitialID + " non-personalised"));
    EXPECT_TRUE(w.has("adnet load interstitial " + ids().InterstitialID2 + " non-personalised"));
    w.runFor(0.3);
    m.ShowInterstitial2();
    ASSERT_TRUE(w.adnet().isShowing());
    EXPECT_EQ(w.adnet().fullScreenAd()->unitId, ids().InterstitialID2);
}

// Code 300 adds 300 to the balance; 2 and 10, the ends of the level range, are stored as the
// selected level and leave the balance alone. 1 and 11 lie just outside that range, and -300 shows
// that a code is not simply added.
TEST_F(AdManager, TheRewardIsPaidOnCloseByTheChosenCode) {
    const struct {
        int code;
        int xpAfter;        // from 1000
        int selectedLevel;  // -1: not written
    } cases[] = {{300, 1300, -1}, {2, 1000, 2},  {10, 1000, 10},  {1, 1000, -1},
                 {11, 1000, -1},  {0, 1000, -1}, {-300, 1000, -1}};
    for (const bool toTheEnd : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.code) + (toTheEnd ? " watched" : " closed early"));
            // Each of the 14 combinations gets its own world, so no balance or level carries over.
            // SetUp prepared only `w`, so the switch has to be set again here.
            test::GameTestWorld fresh;
            fresh.prefs().setInt(kXpKey, 1000);
            fresh.prefs().setInt(kRemoteConfigCheckKey, 1);
            auto& m = fresh.world().createObject("AdmobManger").addComponent<AdmobManger>();
            fresh.runFor(0.3);
            m.UserOptToWatchAd(c.code);
            ASSERT_TRUE(fresh.adnet().isShowing());
            fresh.runFor(0.1);
            EXPECT_EQ(fresh.prefs().getInt(kXpKey, 0), 1000);  // nothing before the close
            fresh.mark();
            if (toTheEnd)
                fresh.adnet().finishRewarded();
            else
                fresh.adnet().closeShown();
            fresh.frames(1);
            EXPECT_EQ(fresh.prefs().getInt(kXpKey, 0), c.xpAfter);
            // Reading with a default of -1 tells a key that was never written from a stored level.
            EXPECT_EQ(fresh.prefs().getInt(kSelectedLevelKey, -1), c.selectedLevel);
            EXPECT_TRUE(fresh.has("log HandleRewardBasedVideoClosed event received"));
            // The rewarded event arrives only for a video watched to the end, yet the balance
            // expected above is the same either way: payment hangs on the close.
            EXPECT_EQ(fresh.has("log HandleRewardBasedVideoRewarded event received for 1 Reward"),
                      toTheEnd);
            EXPECT_TRUE(fresh.has("adnet load rewarded " + GameSettings::adManagerIds().RewardedID +
                                  " non-personalised"));
        }
    }
}

TEST_F(AdManager, TheChoiceIsNotResetSoALaterVideoPaysAgain) {
    w.prefs().setInt(kXpKey, 50);
    AdmobManger& m = start();
    m.UserOptToWatchAd(300);
    closeVideo(false);
    EXPECT_EQ(xp(), 350);
    EXPECT_EQ(m.clickvalue, 300);
    // reward() shows the video without passing a code, so the 300 kept from the first choice pays
    // again: 50, then 350, then 650.
    m.reward();
    closeVideo(true);
    EXPECT_EQ(xp(), 650);
}

TEST_F(AdManager, AVideoNotLoadedShowsNothingButTheChoiceIsKept) {
    w.adnet().setFill(false);
    AdmobManger& m = start();
    m.UserOptToWatchAd(300);
    EXPECT_FALSE(w.adnet().isShowing());
    EXPECT_EQ(m.clickvalue, 300);
    w.adnet().setFill(true);
    // The load at the start got no fill, so a video has to be requested by hand before reward()
    // has one to show.
    m.RequestRewardBasedVideo();
    w.runFor(0.3);
    m.reward();
    closeVideo(false);
    EXPECT_EQ(xp(), 300);
}

TEST_F(AdManager, TheShopShowsTheNewBalance) {
    w.prefs().setInt(kXpKey, 700);
    SceneObject& shop = w.world().createObject("RobotSelection");
    auto& label = w.world().createObject("XP", &shop).addComponent<Text>();
    label.text = "700";
    shop.addComponent<RobotSelection>().XPText = &label;
    AdmobManger& m = start();
    m.UserOptToWatchAd(300);
    closeVideo(true);
    EXPECT_EQ(label.text, "1000");
}

TEST_F(AdManager, AnAdServiceVideoPaysNothingHereButTheNextVideoIsRequested) {
    MediationSettings::rewardedAdUnitId = "service-video";
    auto& service = w.world().createObject("AdService").addComponent<AdService>();
    AdmobManger& m = start();
    // A wrong payment would show up as a balance of 300, so the 0 expected below proves that the
    // manager ignored the service's video.
    m.clickvalue = 300;  // left from an earlier video of the manager
    w.adnet().closeShown();
    w.runFor(0.3);
    ASSERT_TRUE(w.adnet().isRewardedLoaded());
    service.showRewarded();
    ASSERT_TRUE(w.adnet().isShowing());
    w.mark();
    closeVideo(true);
    EXPECT_EQ(xp(), 0);
    EXPECT_FALSE(w.has("log HandleRewardBasedVideoClosed event received"));
    // The shared video is spent all the same: the manager asks for the next one, so its own
    // button has a video to play.
    EXPECT_TRUE(w.has("adnet load rewarded " + ids().RewardedID + " non-personalised"));
    ASSERT_TRUE(w.adnet().isRewardedLoaded());
    m.UserOptToWatchAd(300);
    closeVideo(false);
    EXPECT_EQ(xp(), 300);
}

TEST_F(AdManager, ALaterCopyStaysInactiveLoadsNothingAndPassesItsButtonsOn) {
    // Every load of this scene creates another manager, as returning to a real menu would.
    w.scenes().add("Menu", [](World& world) {
        world.createObject("AdmobManger").addComponent<AdmobManger>();
    });
    w.loadScene("Menu");
    w.runFor(0.3);
    AdmobManger* live = AdmobManger::Instance();
    ASSERT_NE(live, nullptr);
    w.mark();
    w.loadScene("Menu");  // back to the menu: its copy wakes beside the live one
    w.runFor(0.3);
    EXPECT_EQ(AdmobManger::Instance(), live);
    EXPECT_EQ(w.countPrefix("adnet "), 0);
    EXPECT_FALSE(w.has("log Start method"));
    // Passing false includes inactive objects; the copy has been switched off and would otherwise
    // be missed.
    const auto all = w.world().componentsOf<AdmobManger>(false);
    ASSERT_EQ(all.size(), 2u);
    AdmobManger* copy = all[0] == live ? all[1] : all[0];
    EXPECT_FALSE(copy->object().activeSelf());

    copy->UserOptToWatchAd(300);  // a button of the new menu
    EXPECT_EQ(live->clickvalue, 300);
    ASSERT_TRUE(w.adnet().isShowing());
    closeVideo(false);
    EXPECT_EQ(xp(), 300);

    // The previous copy goes away with its scene and a new one takes its place, so the count stays
    // at 2 instead of reaching 3.
    w.loadScene("Menu");
    w.runFor(0.1);
    EXPECT_EQ(w.world().componentsOf<AdmobManger>(false).size(), 2u);  // copies do not pile up
}

TEST_F(AdManager, ConsentAndTheRemoteSwitchApply) {
    // Consent changes the ending of each request from "non-personalised" to "personalised", and it
    // must be set before the start step sends the first ones.
    MediationSettings::userConsent = true;
    w.prefs().setInt(kRemoteConfigCheckKey, 0);
    AdmobManger& m = start();
    EXPECT_EQ(w.countPrefix("adnet load banner"), 0);
    EXPECT_EQ(w.countPrefix("adnet load interstitial"), 0);
    EXPECT_TRUE(w.has("adnet load rewarded " + ids().RewardedID + " personalised"));
    m.UserOptToWatchAd(300);
    closeVideo(true);
    EXPECT_EQ(xp(), 300);  // rewarded videos work without the switch

    // The same running manager now loads banners and interstitials, which shows that the switch is
    // read at each request and not just once at the start.
    w.prefs().setInt(kRemoteConfigCheckKey, 1);
    m.RequestBanner2();
    m.RequestInterstitial();
    EXPECT_TRUE(w.has("adnet load banner " + ids().BigBannerID + " personalised"));
    EXPECT_TRUE(w.has("adnet load interstitial " + ids().InterstitialID + " personalised"));
}

}  // namespace
}  // namespace triform
