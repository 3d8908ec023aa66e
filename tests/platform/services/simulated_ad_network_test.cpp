/*
 * Checks a simulated ad network that runs on a clock supplied by the tests. Calls such as load,
 * show and close write their journal line at once, while listener callbacks wait for update(now),
 * which also ends loads whose latency has passed. A typical test sends a load, marks the journal,
 * runs a counted number of frames and compares the lines and events that followed. Banners and
 * interstitials are addressed by handle, whereas the rewarded video is a single slot without one.
 * Full-screen ads share one place on screen and are used up by being shown.
 */
#include "platform/services/simulated_ad_network.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace triform {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Holds the network and the journal it writes to; journal is declared first because net is
// constructed with it. The helpers below keep the clock, count frames and cut the journal into the
// part a test cares about.
class AdNetworkTest : public ::testing::Test {
protected:
    Journal journal;
    SimulatedAdNetwork net{journal};
    double now = 0;
    // Index of the first journal line that sinceMark returns. The journal must not be cleared
    // after marking, or the index would lie beyond its end.
    std::size_t mark = 0;

    void frames(int n) {
        // One update per step rather than a single jump, so tests can state the exact frame in
        // which something ends.
        for (int i = 0; i < n; ++i) {
            now += kFrame;
            net.update(now);
        }
    }
    void markJournal() { mark = journal.size(); }
    std::vector<std::string> sinceMark() const {
        return {journal.lines().begin() + static_cast<std::ptrdiff_t>(mark), journal.lines().end()};
    }

    // Sends one load of the kind for the unit; returns whether that ad is loaded.
    std::function<bool()> sendLoad(AdKind kind, const std::string& unit,
                                   AdTargeting targeting = AdTargeting::Personalised) {
        // Interstitials and banners get a new handle for each call, and the returned check keeps a
        // copy of it. The rewarded check can only ask whether the slot holds a loaded video, not
        // which unit it came from.
        switch (kind) {
            case AdKind::Banner: {
                const BannerHandle b = net.createBanner(unit, {320, 50}, AdPosition::TopLeft);
                net.loadBanner(b, targeting);
                return [this, b] { return net.isBannerLoaded(b); };
            }
            case AdKind::Interstitial: {
                const InterstitialHandle i = net.createInterstitial(unit);
                net.loadInterstitial(i, targeting);
                return [this, i] { return net.isInterstitialLoaded(i); };
            }
            case AdKind::Rewarded:
                net.loadRewarded(unit, targeting);
                return [this] { return net.isRewardedLoaded(); };
        }
        // Reached only for a kind outside the enumerators above; it gives that path a return
        // value.
        return [] { return false; };
    }

    // A loaded rewarded video on screen, its opened event delivered, the journal marked.
    void rewardedOnScreen(const std::string& unit) {
        // Latency 0 lets the load end in the first frame, and the second frame delivers the opened
        // event so that it does not mix with what the test does next. The latency stays at 0 for
        // the rest of the test. A failed ASSERT here leaves only this helper; the calling test
        // carries on.
        net.setLatency(0);
        net.loadRewarded(unit, AdTargeting::Personalised);
        frames(1);
        ASSERT_TRUE(net.showRewarded());
        frames(1);
        markJournal();
    }
};

// Records every event of one kind as text, in the order delivered.
AdListener recorder(std::vector<std::string>& out) {
    // The callbacks hold a reference to the caller's vector, so the vector must outlive the
    // listener or the listener must be removed first. The order of the functions is that of the
    // fields: loaded, failed, opened, closed, rewarded.
    return AdListener{
        [&out](const AdRef& r) { out.push_back("loaded " + r.unitId); },
        [&out](const AdRef& r, const std::string& e) {
            out.push_back("failed " + r.unitId + " " + e);
        },
        [&out](const AdRef& r) { out.push_back("opened " + r.unitId); },
        [&out](const AdRef& r) { out.push_back("closed " + r.unitId); },
        [&out](const AdRef& r, const AdReward& w) {
            // std::to_string prints six decimals, so an amount of 1 appears as "1.000000" in the
            // events, while the journal line has plain "1".
            out.push_back("rewarded " + r.unitId + " " + std::to_string(w.amount) + " " + w.type);
        }};
}

// Checks both sides of the moment a load ends: nothing may happen in the last frame before it, and
// everything in the next one. The same network serves all rows, so each row sets fill and latency
// again.
TEST_F(AdNetworkTest, LoadEndsAfterLatencyWithFillDecidingTheResult) {
    struct Case {
        AdKind kind;
        const char* unit;
        double latency;  // below 0: the default (0.2 s)
        bool fill;
        int framesInFlight;  // 1/60 s frames during which the load has not ended yet
        const char* endLine;
    };
    // At 60 frames a second 0.2 s is 12 frames, so 11 pass in flight and the 12th ends the load;
    // 0.5 s is 30 frames, so 29 pass. With latency 0 the load still needs one update.
    const Case cases[] = {
        {AdKind::Banner, "top", -1, true, 11, "adnet loaded banner top"},
        {AdKind::Interstitial, "inter", -1, false, 11, "adnet failed interstitial inter"},
        {AdKind::Rewarded, "video", 0.5, true, 29, "adnet loaded rewarded video"},
        {AdKind::Rewarded, "video", 0.5, false, 29, "adnet failed rewarded video"},
        {AdKind::Interstitial, "inter", 0, true, 0, "adnet loaded interstitial inter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.endLine) + ", latency " + std::to_string(c.latency));
        net.setFill(c.fill);
        net.setLatency(c.latency < 0 ? 0.2 : c.latency);
        std::vector<std::string> events;
        const AdListenerId id = net.addListener(c.kind, recorder(events));
        const auto isLoaded = sendLoad(c.kind, c.unit);
        // Set after the load was sent, so its own "adnet load" line stays out and the section
        // should be empty until the load ends.
        markJournal();
        frames(c.framesInFlight);
        EXPECT_TRUE(sinceMark().empty()) << "ended early";
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(net.pendingLoads(), 1u);
        frames(1);
        EXPECT_EQ(sinceMark(), std::vector<std::string>{c.endLine});
        EXPECT_EQ(isLoaded(), c.fill);
        const std::string expected =
            c.fill ? std::string("loaded ") + c.unit : std::string("failed ") + c.unit + " no fill";
        EXPECT_EQ(events, std::vector<std::string>{expected});
        EXPECT_EQ(net.pendingLoads(), 0u);
        // The listener refers to this row's events vector, which is about to go out of scope, and
        // it would also record the loads of later rows.
        net.removeListener(id);
    }
}

// The first load is sent with 0.1 s and fill, the second with 1.0 s and no fill. Changing the
// settings in between must not touch the load already in flight.
TEST_F(AdNetworkTest, FillAndLatencyAreThoseOfTheMomentTheLoadWasSent) {
    net.setLatency(0.1);
    const auto first = sendLoad(AdKind::Interstitial, "a");
    net.setFill(false);
    net.setLatency(1.0);
    const auto second = sendLoad(AdKind::Interstitial, "b");
    markJournal();
    frames(6);  // 0.1 s
    EXPECT_TRUE(first());
    EXPECT_EQ(sinceMark(), std::vector<std::string>{"adnet loaded interstitial a"});
    // 6 and 54 frames make 60, the full second of the second load, which was sent at time 0 too.
    frames(54);  // 1.0 s
    EXPECT_FALSE(second());
    EXPECT_EQ(sinceMark().back(), "adnet failed interstitial b");
}

TEST_F(AdNetworkTest, EveryLoadNamesItsKindUnitAndTargeting) {
    struct Case {
        AdKind kind;
        AdTargeting targeting;
        const char* line;
    };
    const Case cases[] = {
        {AdKind::Banner, AdTargeting::Personalised, "adnet load banner u1 personalised"},
        {AdKind::Banner, AdTargeting::NonPersonalised, "adnet load banner u1 non-personalised"},
        {AdKind::Interstitial, AdTargeting::Personalised,
         "adnet load interstitial u1 personalised"},
        {AdKind::Interstitial, AdTargeting::NonPersonalised,
         "adnet load interstitial u1 non-personalised"},
        {AdKind::Rewarded, AdTargeting::Personalised, "adnet load rewarded u1 personalised"},
        {AdKind::Rewarded, AdTargeting::NonPersonalised, "adnet load rewarded u1 non-personalised"},
    };
    for (const Case& c : cases) {
        markJournal();
        sendLoad(c.kind, "u1", c.targeting);
        // Exactly one line is expected, so creating a banner or interstitial writes nothing
        // itself. No frame is run, so none of these loads ends during the test.
        EXPECT_EQ(sinceMark(), std::vector<std::string>{c.line});
    }
}

TEST_F(AdNetworkTest, StartAndBannerLifecycleWriteTheirLines) {
    net.setLatency(0);
    net.start("app-7");
    const BannerHandle b = net.createBanner("top", {320, 40}, AdPosition::TopLeft);
    // The wish to be visible is remembered and journalled right away, but the banner reaches the
    // screen only when its load ends.
    net.showBanner(b);  // visible before loaded: on screen once loaded
    EXPECT_TRUE(net.onScreen().empty());
    net.loadBanner(b, AdTargeting::NonPersonalised);
    frames(1);
    ASSERT_EQ(net.onScreen().size(), 1u);
    EXPECT_EQ(net.onScreen()[0].unitId, "top");
    EXPECT_EQ(net.onScreen()[0].size, (AdSize{320, 40}));
    EXPECT_EQ(net.onScreen()[0].position, AdPosition::TopLeft);
    net.hideBanner(b);
    EXPECT_TRUE(net.onScreen().empty());
    EXPECT_TRUE(net.isBannerLoaded(b)) << "hide keeps the banner loaded";
    net.showBanner(b);
    EXPECT_EQ(net.onScreen().size(), 1u);
    net.destroyBanner(b);
    EXPECT_TRUE(net.onScreen().empty());
    EXPECT_FALSE(net.isBannerLoaded(b));
    net.showBanner(b);  // dead handle: nothing
    // The complete journal, so silence is checked as well: creating the banner and showing the
    // destroyed handle leave no line, and the second show needs no new load.
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{
                                   "adnet start app-7",
                                   "adnet show banner top",
                                   "adnet load banner top non-personalised",
                                   "adnet loaded banner top",
                                   "adnet hide banner top",
                                   "adnet show banner top",
                                   "adnet destroy banner top",
                               }));
    EXPECT_EQ(net.appId(), "app-7");
}

// Two banners for the same unit and position are independent. Creating the second does not remove
// the first, so the caller has to destroy the old handle or both stay on screen.
TEST_F(AdNetworkTest, ReplacedBannerStaysAliveBesideTheNewOne) {
    net.setLatency(0);
    const BannerHandle old = net.createBanner("top", {320, 40}, AdPosition::TopLeft);
    net.loadBanner(old, AdTargeting::Personalised);
    net.showBanner(old);
    const BannerHandle fresh = net.createBanner("top", {320, 40}, AdPosition::TopLeft);
    EXPECT_NE(old, fresh);
    net.loadBanner(fresh, AdTargeting::Personalised);
    net.showBanner(fresh);
    frames(1);
    EXPECT_EQ(net.onScreen().size(), 2u);
    net.destroyBanner(fresh);
    EXPECT_EQ(net.onScreen().size(), 1u);
    EXPECT_TRUE(net.isBannerLoaded(old));
}

TEST_F(AdNetworkTest, DestroyedOrReloadedAdDropsTheLoadInFlight) {
    std::vector<std::string> events;
    net.addListener(AdKind::Banner, recorder(events));
    net.addListener(AdKind::Rewarded, recorder(events));
    // Its load is still in flight when the banner is destroyed, and the first rewarded load is
    // replaced by the second. Of three loads sent, one remains pending.
    const BannerHandle b = net.createBanner("gone", {300, 300}, AdPosition::BottomRight);
    net.loadBanner(b, AdTargeting::Personalised);
    net.destroyBanner(b);
    net.loadRewarded("first", AdTargeting::Personalised);
    net.loadRewarded("second", AdTargeting::Personalised);
    EXPECT_EQ(net.pendingLoads(), 1u);
    markJournal();
    // The default latency of 0.2 s takes 12 frames, so 13 are enough for any load still alive. The
    // dropped ones must end in neither a journal line nor an event, not even a failed one.
    frames(13);
    EXPECT_EQ(sinceMark(), std::vector<std::string>{"adnet loaded rewarded second"});
    EXPECT_EQ(events, std::vector<std::string>{"loaded second"});
}

// Compares the two ways a rewarded video can end. Finishing pays first and closes second, in the
// journal and in the events alike, so a closed handler already knows whether the reward came.
TEST_F(AdNetworkTest, RewardedVideoClosedEarlyPaysNothingFinishedPaysThenCloses) {
    struct Case {
        const char* name;
        bool finish;
        std::vector<std::string> lines;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"close", false, {"adnet closed rewarded vid"}, {"closed vid"}},
        {"finish",
         true,
         {"adnet rewarded 1 Reward", "adnet closed rewarded vid"},
         {"rewarded vid 1.000000 Reward", "closed vid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> events;
        const AdListenerId id = net.addListener(AdKind::Rewarded, recorder(events));
        rewardedOnScreen("vid");
        // Drops the loaded and opened events that the helper caused, leaving the vector for what
        // ending the video produces.
        events.clear();
        EXPECT_TRUE(net.isShowing());
        ASSERT_TRUE(c.finish ? net.finishRewarded() : net.closeShown());
        // The journal has its lines as soon as the call returns; the matching callbacks are still
        // queued, as checked below.
        EXPECT_EQ(sinceMark(), c.lines);
        EXPECT_FALSE(net.isShowing());
        EXPECT_TRUE(events.empty()) << "callbacks wait for update()";
        net.update(now);  // same time: only delivers
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(net.isRewardedLoaded()) << "a shown video is spent";
        net.removeListener(id);
    }
}

TEST_F(AdNetworkTest, RewardAmountAndTypeAreWrittenAsGiven) {
    net.setReward(AdReward{2.5, "Coins"});
    rewardedOnScreen("vid");
    ASSERT_TRUE(net.finishRewarded());
    // The amount is written without padding zeros, and the reward line comes before the closed
    // line, hence front().
    EXPECT_EQ(sinceMark().front(), "adnet rewarded 2.5 Coins");
}

// Walks through the refusals: showing before the load ended, closing with nothing on screen, a
// second full-screen ad, and finishing an interstitial. Each returns false and changes nothing.
TEST_F(AdNetworkTest, OnlyOneFullScreenAdAtATimeAndFinishNeedsTheVideo) {
    net.setLatency(0);
    const InterstitialHandle i = net.createInterstitial("inter");
    net.loadInterstitial(i, AdTargeting::Personalised);
    net.loadRewarded("vid", AdTargeting::Personalised);
    markJournal();
    EXPECT_FALSE(net.showInterstitial(i)) << "not loaded yet";
    EXPECT_FALSE(net.closeShown()) << "nothing on screen";
    frames(1);
    ASSERT_TRUE(net.showInterstitial(i));
    EXPECT_FALSE(net.showRewarded()) << "the interstitial is on screen";
    EXPECT_FALSE(net.finishRewarded()) << "an interstitial does not pay";
    ASSERT_TRUE(net.fullScreenAd().has_value());
    EXPECT_EQ(net.fullScreenAd()->kind, AdKind::Interstitial);
    EXPECT_TRUE(net.closeShown());
    EXPECT_FALSE(net.showInterstitial(i)) << "a shown interstitial is spent";
    // The refused showRewarded did not use the video up, so it can still be shown now that the
    // interstitial is gone.
    EXPECT_TRUE(net.isRewardedLoaded());
    // Two loads, one show and one close are all that was written: the refused calls leave no line.
    EXPECT_EQ(sinceMark(),
              (std::vector<std::string>{
                  "adnet loaded interstitial inter", "adnet loaded rewarded vid",
                  "adnet show interstitial inter", "adnet closed interstitial inter"}));
}

// The frequency cap: 10 s with none, then at most one per 30 s from the last one displayed.
// Each row tries one show at a time of the run (a fresh interstitial each, loaded at once); a
// show inside the cap is spent: true, nothing on screen, the ad used up, no opened event.
TEST_F(AdNetworkTest, TheInterstitialCapSpendsEveryShowInsideIt) {
    net.setLatency(0);
    net.setInterstitialCap(10, 30);
    int opened = 0;
    AdListener hooks;
    hooks.onOpened = [&opened](const AdRef&) { ++opened; };
    net.addListener(AdKind::Interstitial, std::move(hooks));
    // Both limits include their end point: 10.0 is displayed, and so is 40.0, exactly 30 s later.
    // The capped tries at 25 and 39.9 do not restart the wait, or 40.0 would be refused. 101 is
    // only 1 s after the display at 100.
    const struct {
        double at;  // seconds of the run
        bool displayed;
    } tries[] = {{0.5, false},  {9.9, false}, {10.0, true}, {25, false},
                 {39.9, false}, {40.0, true}, {100, true},  {101, false}};
    int displayed = 0;
    for (const auto& t : tries) {
        SCOPED_TRACE("at " + std::to_string(t.at) + " s");
        now = t.at;
        const InterstitialHandle i = net.createInterstitial("inter");
        net.loadInterstitial(i, AdTargeting::Personalised);
        // Tells the network the new time, against which the cap is measured, and ends the load, as
        // the latency is 0.
        net.update(now);
        ASSERT_TRUE(net.isInterstitialLoaded(i));
        markJournal();
        // True also when the cap applies, so the return value does not say whether an ad is on
        // screen; isShowing does.
        EXPECT_TRUE(net.showInterstitial(i));
        EXPECT_EQ(net.isShowing(), t.displayed);
        EXPECT_FALSE(net.isInterstitialLoaded(i)) << "spent either way";
        EXPECT_EQ(sinceMark(),
                  std::vector<std::string>{(t.displayed ? "adnet show" : "adnet capped") +
                                           std::string(" interstitial inter")});
        EXPECT_FALSE(net.showInterstitial(i)) << "and nothing is left to show later";
        // Clears the screen for the next row. After a capped show there is nothing to close and
        // the result is ignored.
        net.closeShown();
        net.update(now);
        // The bool adds 0 or 1, so the opened events must match the ads really displayed at every
        // step, not just at the end.
        displayed += t.displayed;
        EXPECT_EQ(opened, displayed);
    }
    // The rewarded video is not capped, and an uncapped network displays at once again.
    net.loadRewarded("vid", AdTargeting::Personalised);
    // The clock still stands at 101, where an interstitial has just been capped, so the video
    // shown next proves that the cap leaves rewarded ads alone. The same time serves for the
    // uncapped interstitial below.
    net.update(now);
    EXPECT_TRUE(net.showRewarded());
    net.closeShown();
    net.setInterstitialCap(0, 0);
    const InterstitialHandle i = net.createInterstitial("inter");
    net.loadInterstitial(i, AdTargeting::Personalised);
    net.update(now);
    EXPECT_TRUE(net.showInterstitial(i));
    EXPECT_TRUE(net.isShowing());
}

TEST_F(AdNetworkTest, WhatAHostDrawsSaysTestAdAndAVideoWithALengthEndsByItself) {
    const BannerHandle b = net.createBanner("top", {320, 50}, AdPosition::TopLeft);
    net.loadBanner(b, AdTargeting::Personalised);
    net.showBanner(b);
    net.loadRewarded("video", AdTargeting::Personalised);
    frames(13);
    // Set before the show. With a length the video counts down and ends as if finished; the other
    // tests set none and end it by hand.
    net.setVideoLength(5);
    ASSERT_TRUE(net.showRewarded());
    EXPECT_TRUE(net.blocksGameInput());
    const auto screen = net.onScreen();
    // The banner comes first and the full-screen ad after it, an order the index checks below
    // depend on.
    ASSERT_EQ(screen.size(), 2u);
    for (const ScreenAd& ad : screen) EXPECT_TRUE(ad.caption.starts_with("Test ad")) << ad.caption;
    EXPECT_NE(screen[0].caption.find("top"), std::string::npos);
    EXPECT_NEAR(screen[1].secondsLeft, 5, 1e-9);
    int rewarded = 0, closed = 0;
    AdListener hooks;
    hooks.onRewarded = [&](const AdRef&, const AdReward&) { ++rewarded; };
    hooks.onClosed = [&](const AdRef&) { ++closed; };
    net.addListener(AdKind::Rewarded, std::move(hooks));
    frames(60);
    EXPECT_NEAR(net.fullScreenAd()->secondsLeft, 4, 1e-6);
    // With the 60 frames before, this makes 299 of the 300 that 5 s take, so the video must still
    // be on screen.
    frames(60 * 4 - 1);
    EXPECT_TRUE(net.isShowing());
    frames(2);  // the frame that reaches 5 s ends it; the next delivers the events
    EXPECT_FALSE(net.isShowing());
    // The banner was never hidden, so input is blocked by the full-screen ad alone.
    EXPECT_FALSE(net.blocksGameInput());
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 1);
}

TEST_F(AdNetworkTest, ClosedHandlerThatLoadsAgainGetsItsLoadLater) {
    // The ad manager's pattern: on closed, request the next video.
    std::vector<std::string> events;
    net.addListener(AdKind::Rewarded, recorder(events));
    // The fields are positional: the fourth is the closed handler, and the empty ones are skipped
    // by the network.
    net.addListener(AdKind::Rewarded, AdListener{{},
                                                 {},
                                                 {},
                                                 [this](const AdRef& r) {
                                                     net.loadRewarded(r.unitId,
                                                                      AdTargeting::Personalised);
                                                 },
                                                 {}});
    rewardedOnScreen("vid");
    events.clear();
    net.closeShown();
    // Time does not move, so this only delivers the closed event. The handler's new load must not
    // end in the same update despite latency 0; otherwise a handler that loads again could keep
    // one update busy without end.
    net.update(now);
    EXPECT_EQ(events, std::vector<std::string>{"closed vid"});
    EXPECT_EQ(sinceMark().back(), "adnet load rewarded vid personalised");
    EXPECT_FALSE(net.isRewardedLoaded());
    frames(1);  // latency 0: the next update ends it
    EXPECT_TRUE(net.isRewardedLoaded());
    EXPECT_EQ(events.back(), "loaded vid");
}

// Two loads end in one update, giving two events to three interstitial listeners. The first
// removes itself during the first event, the second throws each time, and the third must still
// receive both.
TEST_F(AdNetworkTest, ListenerRemovedInItsCallbackAndThrowingListenerAreSafe) {
    std::vector<std::string> calls;
    // Declared ahead because the lambda needs the id that addListener returns only afterwards; it
    // is captured by reference and read when the event arrives.
    AdListenerId self = 0;
    self = net.addListener(AdKind::Interstitial, AdListener{[&](const AdRef&) {
                                                                calls.push_back("self");
                                                                net.removeListener(self);
                                                            },
                                                            {},
                                                            {},
                                                            {},
                                                            {}});
    net.addListener(
        AdKind::Interstitial,
        AdListener{[](const AdRef&) -> void { throw std::runtime_error("boom"); }, {}, {}, {}, {}});
    net.addListener(AdKind::Interstitial,
                    AdListener{[&](const AdRef&) { calls.push_back("last"); }, {}, {}, {}, {}});
    net.addListener(AdKind::Banner,
                    AdListener{[&](const AdRef&) { calls.push_back("banner"); }, {}, {}, {}, {}});
    net.setLatency(0);
    sendLoad(AdKind::Interstitial, "a");
    sendLoad(AdKind::Interstitial, "b");
    markJournal();
    frames(1);
    // Event a reaches "self" and "last", event b only "last". The banner listener hears nothing,
    // since events go to listeners of their own kind.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "last", "last"}));
    // Both loaded lines come before both errors: update first ends the due loads and writes their
    // lines, and calls the listeners after that. The thrower stays registered, hence one error for
    // each event.
    EXPECT_EQ(sinceMark(), (std::vector<std::string>{
                               "adnet loaded interstitial a", "adnet loaded interstitial b",
                               "log-error ad network: a listener failed: boom",
                               "log-error ad network: a listener failed: boom"}));
}

}  // namespace
}  // namespace triform
