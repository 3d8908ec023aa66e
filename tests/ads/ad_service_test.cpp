// The ad service: the journal line of every call, the remote switch, consent, banners, the
// interstitial request/show pair with its real-time wait across scene loads, the rewarded
// video, and the one live instance that later copies give way to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_service.h"
#include "ads/ads_classes.h"
#include "core/core_classes.h"
#include "core/mediation_settings.h"
#include "core/stored_keys.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

// Sits after AdService on an object; counts its own wakes and enables.
class LaterComponent : public Component {
public:
    // Static, so the counts outlive each world and test; SetUp zeroes them, and a zero later shows
    // that the component was not woken or enabled in that test.
    static inline int wakes = 0;
    static inline int enables = 0;
    void onWake() override { ++wakes; }
    void onEnable() override { ++enables; }
};

class Ads : public ::testing::Test {
protected:
    // GoogleTest runs this once, before the first test of the suite; the registry lookup of
    // AdService in the last test depends on it.
    static void SetUpTestSuite() {
        registerCoreClasses();
        registerAdsClasses();
    }
    void SetUp() override {
        // The ids differ from one another, so a journal line tells which setting an ad came from.
        // They are stored after w is built, because a new GameTestWorld puts shared values back to
        // their initial ones.
        MediationSettings::applicationId = "app-x";
        MediationSettings::bannerAdUnitId = "top";
        MediationSettings::interOnSelectionAdUnitId = "inter";
        MediationSettings::interOnModeSelection = "inter-mode";
        MediationSettings::rewardedAdUnitId = "video";
        MediationSettings::ExtraBigbannerLeftAdUnitId = "side-left";
        MediationSettings::ExtraBigbannerRightAdUnitId = "side-right";
        LaterComponent::wakes = 0;
        LaterComponent::enables = 0;
    }
    void TearDown() override { Registry::global().resetShared(); }

    static AdService& make(World& world, const char* name = "Ads") {
        return world.createObject(name).addComponent<AdService>();
    }
    void allowAds(int value = 1) { w.prefs().setInt(kRemoteConfigCheckKey, value); }
    // Calls by method name with a generic Value, so a test can pass "left" where the method takes
    // a BannerSide.
    static void call(AdService& ads, const char* method, Value arg = {}) {
        test::callMethod(ads, method, arg);
    }
    // Requests and shows the rewarded video; the player watches it to the end or closes it.
    void watchVideo(AdService& ads, bool toTheEnd) {
        // The 0.3 s run is long enough for a load at the test network's default latency; showing
        // sooner would log that the video is not ready. With filling off nothing gets on screen,
        // and closeShown is then called with no ad showing.
        ads.requestRewarded("video");
        w.runFor(0.3);
        ads.showRewarded();
        if (toTheEnd)
            w.adnet().finishRewarded();
        else
            w.adnet().closeShown();
        w.runFor(0.2);
    }
    // Adds a counting handler to onRewardedComplete.
    int* countRewards() {
        // Returns the address of the member, so a test can read the running count and also set it
        // to zero between cases. The handler captures this fixture and is valid just as long as
        // it.
        rewards_ = 0;
        Event<void()>::Handler count = [this] { ++rewards_; };
        AdService::onRewardedComplete.add(static_cast<const void*>(this), std::move(count));
        return &rewards_;
    }

    test::GameTestWorld w;
    int rewards_ = 0;
};

// --- The journal and the remote switch ----------------------------------------------------

const struct GatedCall {
    // Calls run in table order, so a show follows its own request; the right side gets a hide
    // instead, to cover that method too. The line field is the journal entry expected for the call
    // even while the switch blocks it.
    const char* method;
    Value arg;
    const char* line;
} kGatedCalls[] = {
    {"requestTopBanner", std::string("top"), "ad requestTopBanner top"},
    {"showTopBanner", std::string("top"), "ad showTopBanner top"},
    {"requestSideBanner", std::string("left"), "ad requestSideBanner left"},
    {"showSideBanner", std::string("left"), "ad showSideBanner left"},
    {"requestSideBanner", std::string("right"), "ad requestSideBanner right"},
    {"hideSideBanner", std::string("right"), "ad hideSideBanner right"},
    {"requestInterstitial", std::string("inter"), "ad requestInterstitial inter"},
    {"showInterstitial", std::string("inter"), "ad showInterstitial inter"},
};

TEST_F(Ads, BannersAndInterstitialsActOnlyWhileTheRemoteSwitchIsOne) {
    auto& ads = make(w.world());
    // The unwritten case has to come first: once a value is stored, later rounds can no longer
    // test a missing key.
    for (const int stored : {-1, 0, 2}) {  // -1: never written
        SCOPED_TRACE("RemoteConfigCheck " + std::to_string(stored));
        if (stored >= 0) allowAds(stored);
        // Starts the journal counts afresh, so each round can expect exactly one line per call
        // although the rounds share a world.
        w.mark();
        for (const auto& c : kGatedCalls) call(ads, c.method, c.arg);
        w.runFor(0.5);
        for (const auto& c : kGatedCalls) EXPECT_EQ(w.count(c.line), 1) << c.line;
        EXPECT_EQ(w.countPrefix("adnet "), 0);
    }
    allowAds(1);
    w.mark();
    for (const auto& c : kGatedCalls) call(ads, c.method, c.arg);
    w.runFor(0.5);
    EXPECT_TRUE(w.has("adnet load banner top non-personalised"));
    EXPECT_TRUE(w.has("adnet load banner side-left non-personalised"));
    EXPECT_TRUE(w.has("adnet load banner side-right non-personalised"));
    EXPECT_TRUE(w.has("adnet show interstitial inter"));
}

TEST_F(Ads, TheSwitchIsReadAtEveryCall) {
    auto& ads = make(w.world());
    allowAds(1);
    ads.requestTopBanner("top");
    w.runFor(0.3);
    // The banner is already loaded at this point, so being ready is not enough: the show itself
    // has to read the switch again.
    allowAds(0);
    w.mark();
    ads.showTopBanner("top");
    ads.requestInterstitial("inter");
    EXPECT_EQ(w.countPrefix("adnet "), 0);
    EXPECT_TRUE(w.adnet().onScreen().empty());
}

TEST_F(Ads, RewardedVideosIgnoreTheSwitch) {
    auto& ads = make(w.world());
    // The switch was not written in this test, a state in which banners and interstitials are
    // blocked.
    call(ads, "requestRewarded", std::string("video"));
    EXPECT_TRUE(w.has("ad requestRewarded video"));
    EXPECT_TRUE(w.has("adnet load rewarded video non-personalised"));
    w.runFor(0.3);
    call(ads, "showRewarded");
    EXPECT_TRUE(w.has("ad showRewarded"));
    EXPECT_TRUE(w.has("adnet show rewarded video"));
}

// --- Start and consent --------------------------------------------------------------------

TEST_F(Ads, InitializeStoresTheConsentAndStartsTheNetwork) {
    for (const bool consent : {true, false}) {
        SCOPED_TRACE(consent);
        // Each consent value gets its own world, because the network start is counted and a second
        // initialize in one world would not start it again.
        test::GameTestWorld fresh;  // a fresh start: shared values back to their initial values
        MediationSettings::applicationId = "app-x";
        EXPECT_FALSE(MediationSettings::userConsent);
        fresh.prefs().setInt(kRemoteConfigCheckKey, 1);
        auto& service = make(fresh.world());
        call(service, "initialize", consent);
        EXPECT_EQ(MediationSettings::userConsent, consent);
        EXPECT_TRUE(fresh.has(consent ? "ad initialize true" : "ad initialize false"));
        EXPECT_EQ(fresh.count("adnet start app-x"), 1);
        const char* targeting = consent ? " personalised" : " non-personalised";
        service.requestTopBanner("top");
        service.requestInterstitial("inter");
        service.requestRewarded("video");
        EXPECT_TRUE(fresh.has(std::string("adnet load banner top") + targeting));
        EXPECT_TRUE(fresh.has(std::string("adnet load interstitial inter") + targeting));
        EXPECT_TRUE(fresh.has(std::string("adnet load rewarded video") + targeting));
    }
}

TEST_F(Ads, ALaterInitializeOnlyStoresTheConsent) {
    auto& ads = make(w.world());
    allowAds();
    ads.initialize(false);
    // Changes the consent from false to true without another network start; the load below proves
    // that the new value is the one used.
    ads.initialize(true);
    EXPECT_EQ(w.count("adnet start app-x"), 1);
    EXPECT_TRUE(MediationSettings::userConsent);
    ads.requestTopBanner("top");
    EXPECT_TRUE(w.has("adnet load banner top personalised"));
}

TEST_F(Ads, EveryLoadReadsTheConsentAnew) {
    auto& ads = make(w.world());
    allowAds();
    ads.initialize(false);
    ads.requestTopBanner("top");
    // Set directly, without initialize: the first banner was requested before the change and stays
    // non-personalised, the second one after it is personalised.
    MediationSettings::userConsent = true;  // the consent screen answered in a later scene
    ads.requestSideBanner(BannerSide::left);
    EXPECT_TRUE(w.has("adnet load banner top non-personalised"));
    EXPECT_TRUE(w.has("adnet load banner side-left personalised"));
}

// --- Banners ------------------------------------------------------------------------------

TEST_F(Ads, BannersTakeTheirSizesPositionsAndUnitIds) {
    auto& ads = make(w.world());
    allowAds();
    ads.requestTopBanner("top");
    ads.requestSideBanner(BannerSide::left);
    ads.requestSideBanner(BannerSide::right);
    w.runFor(0.3);
    ads.showTopBanner("top");
    ads.showSideBanner(BannerSide::left);
    ads.showSideBanner(BannerSide::right);
    const auto screen = w.adnet().onScreen();
    // Ends the test on a mismatch, since the loop below reads three entries by index. They are
    // compared in the order the banners were requested and shown.
    ASSERT_EQ(screen.size(), 3u);
    const struct {
        const char* unit;
        AdSize size;
        AdPosition position;
    } expected[] = {{"top", {300, 50}, AdPosition::TopLeft},
                    {"side-left", {340, 40}, AdPosition::BottomLeft},
                    {"side-right", {250, 250}, AdPosition::BottomRight}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].unit);
        EXPECT_EQ(screen[i].unitId, expected[i].unit);
        EXPECT_EQ(screen[i].size, expected[i].size);
        EXPECT_EQ(screen[i].position, expected[i].position);
    }
}

TEST_F(Ads, ABannerIsRequestedOncePerIdAndHidingKeepsItLoaded) {
    auto& ads = make(w.world());
    allowAds();
    ads.requestSideBanner(BannerSide::right);
    // Asked again while the first load is still running, then once more after it has finished;
    // neither starts another load.
    ads.requestSideBanner(BannerSide::right);
    w.runFor(0.3);
    ads.requestSideBanner(BannerSide::right);
    EXPECT_EQ(w.count("adnet load banner side-right non-personalised"), 1);

    ads.showSideBanner(BannerSide::right);
    ads.hideSideBanner(BannerSide::right);
    EXPECT_TRUE(w.adnet().onScreen().empty());
    ads.showSideBanner(BannerSide::right);
    EXPECT_EQ(w.adnet().onScreen().size(), 1u);
    EXPECT_EQ(w.countPrefix("adnet load "), 1);
}

TEST_F(Ads, ShowingABannerNeverRequestedDoesNothing) {
    auto& ads = make(w.world());
    allowAds();
    // Neither call has a banner to act on: the show does not start a load by itself, and the hide
    // does not reach the network.
    ads.showTopBanner("top");
    ads.hideSideBanner(BannerSide::left);
    EXPECT_EQ(w.countPrefix("adnet "), 0);
}

// --- Interstitials ------------------------------------------------------------------------

TEST_F(Ads, ALoadedInterstitialShowsAtOnce) {
    auto& ads = make(w.world());
    allowAds();
    ads.requestInterstitial("inter");
    w.runFor(0.3);
    ASSERT_TRUE(w.has("adnet loaded interstitial inter"));
    // With the load confirmed and the journal marked, the show line can come from nothing but the
    // call itself.
    w.mark();
    ads.showInterstitial("inter");
    EXPECT_TRUE(w.has("adnet show interstitial inter"));  // no frame in between
}

TEST_F(Ads, AShowWaitsInRealTimeForTheLoad) {
    auto& ads = make(w.world());
    allowAds();
    // The load now takes 0.5 s, so at 0.45 s the show must still be waiting and at 0.55 s the load
    // has ended.
    w.adnet().setLatency(0.5);
    w.world().time().setTimeScale(0);  // the pause dialogue may have stopped game time
    ads.requestInterstitial("inter");
    ads.showInterstitial("inter");
    w.runFor(0.45);
    EXPECT_FALSE(w.has("adnet show interstitial inter"));
    w.runFor(0.1);
    ASSERT_TRUE(w.has("adnet loaded interstitial inter"));
    const double loadedAt = w.world().time().realtime();
    // Steps one frame at a time to catch the show close to when it happens; the 2 s cap ends the
    // loop if it does not come, and the check after it then fails.
    while (!w.has("adnet show interstitial inter") && w.world().time().realtime() < 2.0)
        w.frames(1);
    EXPECT_TRUE(w.has("adnet show interstitial inter"));
    // Checked every 0.1 s: shown at most one check (and a frame) after the load ended.
    EXPECT_LE(w.world().time().realtime() - loadedAt, 0.1 + test::GameTestWorld::kFrame + 1e-9);
    EXPECT_LT(w.indexOf("adnet loaded interstitial inter"),
              w.indexOf("adnet show interstitial inter"));
}

TEST_F(Ads, AShowWaitingForItsLoadSurvivesASceneLoad) {
    w.scenes().add("Menu", [](World& world) { make(world, "Ads from the menu"); });
    w.scenes().add("GamePlay", [](World& world) {
        // The second scene brings its own AdService with a LaterComponent after it. This copy has
        // to give way, while the first service carries its request and its waiting show into the
        // new scene.
        SceneObject& copy = world.createObject("Ads copy");
        copy.addComponent<AdService>();
        copy.addComponent<LaterComponent>();
    });
    allowAds();
    w.loadScene("Menu");
    AdService* first = AdService::instance();
    ASSERT_NE(first, nullptr);
    first->requestInterstitial("inter");
    first->showInterstitial("inter");
    w.loadScene("GamePlay");
    w.frames(1);  // destroys take effect at the end of a frame

    EXPECT_EQ(AdService::instance(), first);
    EXPECT_EQ(first->object().name(), "Ads from the menu");
    EXPECT_EQ(w.world().componentsOf<AdService>(false).size(), 1u);
    EXPECT_EQ(LaterComponent::wakes, 0);
    EXPECT_EQ(LaterComponent::enables, 0);

    w.runFor(0.4);
    EXPECT_TRUE(w.has("adnet show interstitial inter"));
}

TEST_F(Ads, AShowNeedsItsOwnRequest) {
    auto& ads = make(w.world());
    allowAds();
    ads.showInterstitial("inter");  // never requested
    ads.requestInterstitial("inter");
    w.runFor(0.3);
    // A show for another id is ignored and leaves the armed one alone, so the next line still puts
    // "inter" on screen.
    ads.showInterstitial("inter-mode");  // armed is "inter", not this one
    ads.showInterstitial("inter");
    ASSERT_EQ(w.count("adnet show interstitial inter"), 1);
    // Clears the screen, so that the next show fails for want of a request and not because an ad
    // is still up.
    w.adnet().closeShown();
    w.frames(1);

    ads.showInterstitial("inter");  // the request's one show is spent
    w.runFor(0.5);
    EXPECT_EQ(w.count("adnet show interstitial inter"), 1);
    EXPECT_EQ(w.countPrefix("adnet show interstitial inter-mode"), 0);
}

TEST_F(Ads, ASecondRequestBeforeTheShowDoesNothing) {
    auto& ads = make(w.world());
    allowAds();
    ads.requestInterstitial("inter");
    ads.requestInterstitial("inter");
    w.runFor(0.3);
    ads.requestInterstitial("inter");
    // Of the three requests, one came during the load and one after it, and neither loaded again.
    // The trailing space keeps "inter-mode" out of the prefix count.
    EXPECT_EQ(w.countPrefix("adnet load interstitial inter "), 1);
    ads.showInterstitial("inter");
    ads.showInterstitial("inter");
    EXPECT_EQ(w.count("adnet show interstitial inter"), 1);

    // After the show a new pair loads a fresh one: a shown interstitial is spent.
    w.adnet().closeShown();
    w.frames(1);
    ads.requestInterstitial("inter");
    ads.showInterstitial("inter");
    w.runFor(0.4);
    EXPECT_EQ(w.countPrefix("adnet load interstitial inter "), 2);
    EXPECT_EQ(w.count("adnet show interstitial inter"), 2);
}

TEST_F(Ads, ALaterShowTakesTheWaitAndALoadedInterstitialIsReused) {
    auto& ads = make(w.world());
    allowAds();
    ads.requestInterstitial("inter");
    ads.showInterstitial("inter");  // waits
    ads.requestInterstitial("inter-mode");
    // There is one waiting slot: this call replaces "inter" in it, so that show is dropped while
    // its load still runs to the end.
    ads.showInterstitial("inter-mode");  // takes the wait over
    w.runFor(0.5);
    EXPECT_TRUE(w.has("adnet show interstitial inter-mode"));
    // Works because has compares whole lines; as a prefix this text would also match the
    // "inter-mode" line.
    EXPECT_FALSE(w.has("adnet show interstitial inter"));
    w.adnet().closeShown();
    w.frames(1);

    // "inter" loaded meanwhile and was never shown: the next pair uses it without a load.
    w.mark();
    ads.requestInterstitial("inter");
    ads.showInterstitial("inter");
    EXPECT_EQ(w.countPrefix("adnet load "), 0);
    EXPECT_TRUE(w.has("adnet show interstitial inter"));
}

TEST_F(Ads, AFailedLoadEndsTheWait) {
    auto& ads = make(w.world());
    allowAds();
    // Makes loads fail. The three rounds cover a failure during the wait, a failure before the
    // show, and a load that succeeds afterwards; the first two end in different log lines.
    w.adnet().setFill(false);
    ads.requestInterstitial("inter");
    ads.showInterstitial("inter");
    w.runFor(0.3);
    EXPECT_TRUE(w.has("adnet failed interstitial inter"));
    EXPECT_TRUE(w.has("log Interstitial inter failed to load; its show is dropped"));

    // A show whose load failed before it came has nothing to wait for.
    w.mark();
    ads.requestInterstitial("inter");
    w.runFor(0.3);
    ads.showInterstitial("inter");
    EXPECT_TRUE(w.has("log Interstitial inter is not loading; nothing to show"));

    // The next pair loads again and shows once the network fills.
    w.adnet().setFill(true);
    w.mark();
    ads.requestInterstitial("inter");
    ads.showInterstitial("inter");
    w.runFor(0.4);
    EXPECT_EQ(w.count("adnet show interstitial inter"), 1);
}

TEST_F(Ads, AWaitingShowWaitsForTheAdOnScreenToClose) {
    auto& ads = make(w.world());
    allowAds();
    ads.requestRewarded("video");
    ads.requestInterstitial("inter");
    w.runFor(0.3);
    ads.showRewarded();
    ads.showInterstitial("inter");  // loaded, but the video is on screen
    // Spans several of the 0.1 s checks, so the wait is shown to last as long as the video stays
    // open.
    w.runFor(0.5);
    EXPECT_FALSE(w.has("adnet show interstitial inter"));
    w.adnet().closeShown();
    w.runFor(0.2);
    EXPECT_TRUE(w.has("adnet show interstitial inter"));
}

// --- Rewarded video -----------------------------------------------------------------------

TEST_F(Ads, ARewardedRequestLoadsOnlyWhenNothingIsLoadedOrLoading) {
    auto& ads = make(w.world());
    ads.requestRewarded("video");
    ads.requestRewarded("video");
    w.runFor(0.3);
    ads.requestRewarded("video");
    EXPECT_EQ(w.countPrefix("adnet load rewarded video"), 1);
    ads.showRewarded();
    // Closing is enough to use the video up; it need not be watched to the end before a new
    // request loads another.
    w.adnet().closeShown();
    w.frames(1);
    ads.requestRewarded("video");  // shown: spent
    EXPECT_EQ(w.countPrefix("adnet load rewarded video"), 2);
}

TEST_F(Ads, AShowBeforeTheVideoHasLoadedOnlyLogs) {
    auto& ads = make(w.world());
    ads.showRewarded();  // nothing requested
    ads.requestRewarded("video");
    // Asked for while the load is running: unlike an interstitial show it is refused, not kept
    // waiting, so the player has to ask again.
    ads.showRewarded();  // the first tap only starts the load
    EXPECT_EQ(w.count("log Reward based video ad is not ready yet"), 2);
    EXPECT_EQ(w.countPrefix("adnet show"), 0);
    w.runFor(0.3);
    ads.showRewarded();
    EXPECT_EQ(w.count("adnet show rewarded video"), 1);
    EXPECT_EQ(w.count("log Reward based video ad is not ready yet"), 2);
}

TEST_F(Ads, TheRewardCallbackRunsOnceAndOnlyWhenEarned) {
    auto& ads = make(w.world());
    int* rewards = countRewards();
    AdService::clickvalue = 7;

    const struct {
        const char* name;
        bool fill;
        bool finish;  // watched to the end; else closed early (or never shown)
        int paid;
    } cases[] = {
        {"watched", true, true, 1}, {"closed early", true, false, 0}, {"failed", false, false, 0}};
    // The cases share one service and one handler, so the unpaid ones also check that the reward
    // of the first is not repeated. Each round requests a new video because a shown one is spent.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        *rewards = 0;
        w.adnet().setFill(c.fill);
        watchVideo(ads, c.finish);
        EXPECT_EQ(*rewards, c.paid);
    }
    EXPECT_EQ(AdService::clickvalue, 7);  // the callers' slot, never touched
}

// The video is shared with the ad manager: one it put on screen, watched to its end, pays the
// manager's reward on its close and must not pay the code the menu parked here as well.
TEST_F(Ads, AVideoAnotherCallerShowedPaysNothingHere) {
    auto& ads = make(w.world());
    int* rewards = countRewards();
    AdService::clickvalue = 300;
    ads.requestRewarded("video");
    w.runFor(0.3);
    // Goes straight to the network, past the service, although the service requested the video.
    // What counts for the reward is who showed it, not who loaded it.
    ASSERT_TRUE(w.adnet().showRewarded());  // the ad manager's button
    w.adnet().finishRewarded();
    w.runFor(0.2);
    EXPECT_EQ(*rewards, 0);
    watchVideo(ads, true);  // the next, this service's own
    // One and not two: the earlier video is not paid late.
    EXPECT_EQ(*rewards, 1);
}

TEST_F(Ads, AnEmptyHandlerListPaysNothingAndBreaksNothing) {
    auto& ads = make(w.world());
    watchVideo(ads, true);
    // No handler was added, yet the network's own line shows that a reward was earned, so the run
    // did reach the point where handlers would be called.
    EXPECT_TRUE(w.has("adnet rewarded 1 Reward"));
}

// --- The one live instance ----------------------------------------------------------------

TEST_F(Ads, ALaterCopyRemovesItselfBeforeItEnablesAnything) {
    auto& first = make(w.world(), "First");
    int* rewards = countRewards();
    SceneObject& copy = w.world().createObject("Copy");
    // The copy wakes as it is added and at once switches its object off and asks for its
    // destruction, so the LaterComponent added next lands on an inactive object and is not woken.
    // The checks below run before a frame has passed.
    copy.addComponent<AdService>();
    copy.addComponent<LaterComponent>();

    EXPECT_EQ(AdService::instance(), &first);
    EXPECT_TRUE(first.object().persistent());
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_TRUE(copy.destroyRequested());
    EXPECT_EQ(LaterComponent::wakes, 0);
    EXPECT_EQ(LaterComponent::enables, 0);
    w.frames(1);
    EXPECT_EQ(w.world().componentsOf<AdService>(false).size(), 1u);

    // Only the live instance answers the network: one reward, one callback.
    watchVideo(first, true);
    EXPECT_EQ(*rewards, 1);
}

TEST_F(Ads, ScenariosNameTheSideAsLeftOrRight) {
    auto& ads = make(w.world());
    allowAds();
    call(ads, "requestSideBanner", std::string("right"));
    call(ads, "initialize", false);
    EXPECT_TRUE(w.has("ad requestSideBanner right"));
    EXPECT_TRUE(w.has("adnet load banner side-right non-personalised"));
    std::string error;
    const MethodInfo* m = Registry::global().find("AdService")->method("showSideBanner");
    ASSERT_NE(m, nullptr);
    // Checks the argument without calling the method; the text is refused because it names neither
    // side, and the error lists the two accepted words.
    EXPECT_FALSE(m->accepts(std::string("middle"), error));
    EXPECT_NE(error.find("left, right"), std::string::npos) << error;
}

}  // namespace
}  // namespace triform
