/*
 * Carries the game's ad calls to the world's ad network and keeps the state needed to answer them.
 * A banner or interstitial call is journalled, checked against the stored remote switch, and then
 * looked up by unit id in banners_ or interstitials_. Results come back through the listeners that
 * connect() adds: loadEnded() clears the loading flags, and the reward hook raises
 * onRewardedComplete. An interstitial that cannot be shown at once is handed to the
 * showWhenLoaded() routine, which shares waiting_ and waitingShow_ with endWait(). Rewarded videos
 * skip the remote switch and depend on ownVideoOnScreen_ to tell this service's video from another
 * caller's.
 */
#include "ads/ad_service.h"

#include "platform/scene/registry.h"

#include "ads/video_not_ready_notice.h"
#include "core/mediation_settings.h"
#include "core/stored_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/services_system.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
const char* sideName(BannerSide side) {
    return side == BannerSide::left ? "left" : "right";
}
}  // namespace

Event<void()> AdService::onRewardedComplete;
int AdService::clickvalue = 0;
Ref<AdService> AdService::live_;

AdService* AdService::instance() {
    return live_.get();
}

// Resets only the statics. Banners, interstitials and network hooks belong to an instance and are
// not touched here. With live_ empty, the next copy to wake publishes itself.
void AdService::resetShared() {
    onRewardedComplete.clear();
    clickvalue = 0;
    live_ = {};
}

// --- Lifecycle ---------------------------------------------------------------------------

void AdService::onWake() {
    if (AdService* live = instance(); live && live != this) {
        // The scene brought its own copy; the one from the first scene goes on serving.
        duplicate_ = true;
        // A duplicate returns before connect(), so it has no hooks; onDestroy() leaves at once on
        // duplicate_.
        object().setActive(false);
        world().destroy(object());
        return;
    }
    live_ = this;
    object().markPersistent();
    connect();
}

void AdService::onDisable() {
    endWait();
}

// waitRoutine_ keeps its old id after the routine has finished by itself, so stopRoutine() is
// called only while waiting_ is true.
void AdService::endWait() {
    if (waiting_) stopRoutine(waitRoutine_);
    waiting_ = false;
    waitingShow_.clear();
}

void AdService::onDestroy() {
    if (duplicate_ || !connected_) return;
    if (AdNetwork* net = network()) {
        net->removeListener(interstitialHooks_);
        net->removeListener(rewardedHooks_);
    }
    connected_ = false;
}

// Called from onWake() and again from initialize(). connected_ is set only once a network is
// found, so a first call without one leaves the second free to add the hooks.
void AdService::connect() {
    if (connected_) return;
    AdNetwork* net = network();
    if (!net) return;
    connected_ = true;
    // The hooks hold a Ref and look the service up on each event, so they do not rely on a raw
    // this that may be gone when an event arrives.
    const Ref<AdService> self(this);
    AdListener loads;
    loads.onLoaded = [self](const AdRef& ad) {
        if (AdService* s = self.get()) s->loadEnded(ad, true);
    };
    loads.onFailed = [self](const AdRef& ad, const std::string&) {
        if (AdService* s = self.get()) s->loadEnded(ad, false);
    };
    // Copied before loads is moved away below. Both kinds thus report their loads to loadEnded(),
    // and only this copy gets the reward and close hooks.
    AdListener rewarded = loads;
    // The video is shared with the ad manager: only one this service put on screen pays here.
    rewarded.onRewarded = [self](const AdRef&, const AdReward&) {
        // The reward event has to come before the close event, because onClosed clears the flag
        // tested here.
        if (AdService* s = self.get(); s && s->ownVideoOnScreen_) onRewardedComplete.raise();
    };
    rewarded.onClosed = [self](const AdRef&) {
        if (AdService* s = self.get()) s->ownVideoOnScreen_ = false;
    };
    interstitialHooks_ = net->addListener(AdKind::Interstitial, std::move(loads));
    rewardedHooks_ = net->addListener(AdKind::Rewarded, std::move(rewarded));
}

// Rewarded loads need just one flag, as the video is shared. Hooks are added per ad kind, so an
// interstitial must match both the unit id and the handle id before it changes an entry.
void AdService::loadEnded(const AdRef& ad, bool loaded) {
    if (ad.kind == AdKind::Rewarded) {
        rewardedLoading_ = false;
        return;
    }
    const auto it = interstitials_.find(ad.unitId);
    if (it == interstitials_.end() || it->second.handle.id != ad.id) return;
    it->second.loading = false;
    // Only a failure of the awaited unit ends the wait: while "A" waits, a failed "B" merely
    // clears B's loading flag. After a success the routine finds the loaded ad at its next check.
    if (!loaded && waiting_ && waitingShow_ == ad.unitId) {
        world().log("Interstitial " + ad.unitId + " failed to load; its show is dropped");
        endWait();
    }
}

// --- Helpers -----------------------------------------------------------------------------

void AdService::note(std::string_view op) {
    world().journal().write("ad " + std::string(op));
}

void AdService::note(std::string_view op, std::string_view arg) {
    world().journal().write("ad " + std::string(op) + " " + std::string(arg));
}

AdNetwork* AdService::network() {
    Services* services = servicesOf(world());
    AdNetwork* net = services ? services->adNetwork.get() : nullptr;
    if (!net && !missingNetworkLogged_) {
        missingNetworkLogged_ = true;
        world().logError("AdService: this world has no ad network; ad calls do nothing");
    }
    return net;
}

bool AdService::adsAllowed() {
    // Read afresh on each call, so a changed switch counts from the next operation. Only exactly 1
    // opens the gate; 0 or 2 keeps it shut.
    return world().prefs().getInt(kRemoteConfigCheckKey, kRemoteConfigCheckDefault) == 1;
}

AdTargeting AdService::targeting() {
    return MediationSettings::userConsent ? AdTargeting::Personalised
                                          : AdTargeting::NonPersonalised;
}

// unitId in the result is a reference, so the setting it is bound to must outlive the returned
// struct.
AdService::SideUnit AdService::sideUnit(BannerSide side) {
    if (side == BannerSide::left)
        return {MediationSettings::ExtraBigbannerLeftAdUnitId,
                MediationSettings::ExtraBigBannerSize, MediationSettings::ExtraBannerPositionLeft};
    return {MediationSettings::ExtraBigbannerRightAdUnitId,
            MediationSettings::ExtraBigBannerSizeSmall,
            MediationSettings::ExtraBannerPositionright};
}

// --- Start -------------------------------------------------------------------------------

void AdService::initialize(bool consent) {
    note("initialize", consent ? "true" : "false");
    // Stored before the early return, so a repeated call, or one without a network, still changes
    // the targeting of later loads. Without a network started_ stays false and a later call can
    // start it.
    MediationSettings::userConsent = consent;
    AdNetwork* net = network();
    if (!net || started_) return;
    started_ = true;
    net->start(MediationSettings::applicationId);
    connect();  // the rewarded video's events reach onRewardedComplete from here on
}

// --- Banners -----------------------------------------------------------------------------

void AdService::requestBanner(const std::string& unitId, AdSize size, AdPosition position) {
    // A call refused by the switch or for lack of a network records nothing, so the same id can be
    // requested again later. Top and side banners share this map: two settings with the same unit
    // id would mean one banner.
    if (!adsAllowed() || banners_.contains(unitId)) return;
    AdNetwork* net = network();
    if (!net) return;
    const BannerHandle banner = net->createBanner(unitId, size, position);
    banners_.emplace(unitId, banner);
    net->loadBanner(banner, targeting());
}

void AdService::setBannerVisible(const std::string& unitId, bool visible) {
    if (!adsAllowed()) return;
    const auto it = banners_.find(unitId);
    // The network is looked up only for a known banner, so a show or hide of an unknown id does
    // not log a missing network.
    AdNetwork* net = it == banners_.end() ? nullptr : network();
    if (!net) return;
    if (visible)
        net->showBanner(it->second);
    else
        net->hideBanner(it->second);
}

void AdService::requestTopBanner(const std::string& unitId) {
    note("requestTopBanner", unitId);
    requestBanner(unitId, MediationSettings::BannerGamePlay, AdPosition::TopLeft);
}

void AdService::showTopBanner(const std::string& unitId) {
    note("showTopBanner", unitId);
    setBannerVisible(unitId, true);
}

void AdService::requestSideBanner(BannerSide side) {
    note("requestSideBanner", sideName(side));
    const SideUnit unit = sideUnit(side);
    requestBanner(unit.unitId, unit.size, unit.position);
}

void AdService::showSideBanner(BannerSide side) {
    note("showSideBanner", sideName(side));
    setBannerVisible(sideUnit(side).unitId, true);
}

void AdService::hideSideBanner(BannerSide side) {
    note("hideSideBanner", sideName(side));
    setBannerVisible(sideUnit(side).unitId, false);
}

// --- Interstitials -----------------------------------------------------------------------

void AdService::requestInterstitial(const std::string& unitId) {
    note("requestInterstitial", unitId);
    if (!adsAllowed()) return;
    AdNetwork* net = network();
    if (!net) return;
    // Creates an empty entry on the first request for this id: no handle, not loading, not armed.
    Interstitial& ad = interstitials_[unitId];
    if (ad.armed) return;  // a second request before the show
    ad.armed = true;
    // The handle is kept after a show and reused, so each unit id has one handle, the one
    // loadEnded() compares with.
    if (!ad.handle) ad.handle = net->createInterstitial(unitId);
    if (ad.loading || net->isInterstitialLoaded(ad.handle)) return;
    // Set before the load starts, so that a result reported during the call itself is not
    // overwritten and the flag left true.
    ad.loading = true;
    net->loadInterstitial(ad.handle, targeting());
}

void AdService::showInterstitial(const std::string& unitId) {
    note("showInterstitial", unitId);
    if (!adsAllowed()) return;
    const auto it = interstitials_.find(unitId);
    if (it == interstitials_.end() || !it->second.armed) return;  // nothing armed
    AdNetwork* net = network();
    if (!net) return;
    Interstitial& ad = it->second;
    // Disarmed before the attempt: one request pays for one show, even if that show is dropped
    // below. The next request may arm the id again while this show is still waiting.
    ad.armed = false;
    if (net->showInterstitial(ad.handle)) return;
    // A refused show is worth waiting for if the ad is loading, or is loaded but blocked by
    // another full-screen ad. With neither, for example after a failed load, no check would ever
    // succeed.
    if (!ad.loading && !net->isInterstitialLoaded(ad.handle)) {
        world().log("Interstitial " + unitId + " is not loading; nothing to show");
        return;
    }
    // The running routine reads this string on each pass, so changing it is enough to redirect the
    // wait. If "A" waits and "B" is shown, B takes over and no second routine starts.
    waitingShow_ = unitId;  // a show already waiting gives way to this one
    if (!waiting_) {
        waiting_ = true;
        waitRoutine_ = startRoutine(showWhenLoaded());
    }
}

// Runs on the persistent object, so a scene load does not end it; endWait() does.
Routine AdService::showWhenLoaded() {
    while (true) {
        co_await waitRealSeconds(kShowCheckInterval);
        // Looked up again after each wait, since waitingShow_ may have changed meanwhile.
        const auto it = interstitials_.find(waitingShow_);
        AdNetwork* net = network();
        if (it == interstitials_.end() || !net) break;
        // Not loaded yet, or another full-screen ad still on screen: check again.
        if (net->showInterstitial(it->second.handle)) break;
    }
    // Cleared by hand because endWait() would stop this routine from within itself.
    waiting_ = false;
    waitingShow_.clear();
}

// --- Rewarded video ----------------------------------------------------------------------

void AdService::requestRewarded(const std::string& unitId) {
    note("requestRewarded", unitId);
    AdNetwork* net = network();
    // unitId matters only when a load really starts; with a video already loaded or loading it is
    // ignored.
    if (!net || rewardedLoading_ || net->isRewardedLoaded()) return;
    rewardedLoading_ = true;
    net->loadRewarded(unitId, targeting());
}

void AdService::showRewarded() {
    note("showRewarded");
    AdNetwork* net = network();
    // A missing network, an unloaded video and a refused show all fall through to the log line and
    // the notice. The flag is set only after the network accepted the show.
    if (net && net->isRewardedLoaded() && net->showRewarded()) {
        ownVideoOnScreen_ = true;
        return;
    }
    world().log("Reward based video ad is not ready yet");
    VideoNotReadyNotice::showIn(world());
}

// --- Registry ----------------------------------------------------------------------------

void AdService::reflect(ClassBuilder<AdService>& c) {
    // Lookups through the registry use these strings, so a renamed C++ member must keep its string
    // for them to go on working.
    c.staticField("clickvalue", &clickvalue)
        .event("onRewardedComplete", &onRewardedComplete)
        .method("initialize", &AdService::initialize)
        .method("requestTopBanner", &AdService::requestTopBanner)
        .method("showTopBanner", &AdService::showTopBanner)
        .method("requestSideBanner", &AdService::requestSideBanner)
        .method("showSideBanner", &AdService::showSideBanner)
        .method("hideSideBanner", &AdService::hideSideBanner)
        .method("requestInterstitial", &AdService::requestInterstitial)
        .method("showInterstitial", &AdService::showInterstitial)
        .method("requestRewarded", &AdService::requestRewarded)
        .method("showRewarded", &AdService::showRewarded);
}

}  // namespace triform
