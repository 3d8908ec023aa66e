/*
 * Drives its own banners, two interstitials and the shared rewarded video directly on the ad
 * network. Public operations first resolve live(), so a call on a later copy acts on the handles
 * of the surviving instance. onStart() must run before a video can be shown, since it sets
 * rewardBasedVideo and adds the hooks. A video then passes from UserOptToWatchAd() or reward()
 * through showVideo() to the close event, where clickvalue decides the payment and the next video
 * is requested. Creating and showing banners and interstitials depends on the stored remote
 * switch; destroying banners and playing videos do not.
 */
#include "ads/admob_manger.h"

#include "platform/scene/registry.h"

#include <cmath>
#include <sstream>

#include "ads/video_not_ready_notice.h"
#include "core/game_settings.h"
#include "core/mediation_settings.h"
#include "core/stored_balance.h"
#include "core/stored_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/services_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/text.h"

namespace triform {

Ref<AdmobManger> AdmobManger::instance;

namespace {

// "300" for whole amounts, "2.5" otherwise.
std::string amountText(double amount) {
    // The limit keeps the cast to long long within range, and isfinite() sends infinities and NaN
    // to the plain stream output. A whole 1e15 is past the limit and prints as "1e+15".
    std::ostringstream out;
    if (std::isfinite(amount) && amount == std::trunc(amount) && std::fabs(amount) < 1e15)
        out << static_cast<long long>(amount);
    else
        out << amount;
    return out.str();
}

}  // namespace

AdmobManger::AdmobManger() {
    // The ids are copied into this object's own members. The two interstitial ids go to private
    // ones, which reflect() does not publish.
    const GameSettings::AdManagerIds& ids = GameSettings::adManagerIds();
    AppID = ids.AppID;
    BannerID = ids.BannerID;
    BigBannerID = ids.BigBannerID;
    RewardedID = ids.RewardedID;
    BigBannerID2 = ids.BigBannerID2;
    interstitialId_ = ids.InterstitialID;
    interstitialId2_ = ids.InterstitialID2;
}

void AdmobManger::resetShared() {
    instance = {};
}

AdmobManger* AdmobManger::Instance() {
    if (AdmobManger* live = instance.get()) return live;
    World* world = World::active();
    if (!world) return nullptr;
    const auto found = world->componentsOf<AdmobManger>(false);
    if (found.empty()) return nullptr;
    // If the adopted copy wakes only after this, onWake() finds itself in instance and goes on as
    // the first copy, not as a duplicate.
    instance = found.front();
    found.front()->object().markPersistent();
    return found.front();
}

// Falls back to this object when a duplicate finds no other instance, so callers can use the
// reference without a null check.
AdmobManger& AdmobManger::live() {
    AdmobManger* live = duplicate_ ? Instance() : this;
    return live ? *live : *this;
}

// --- Lifecycle ---------------------------------------------------------------------------

void AdmobManger::onWake() {
    if (AdmobManger* live = instance.get(); live && live != this) {
        // From here on live() passes this copy's operations on to the surviving instance. The
        // object is only switched off, not destroyed, so controls bound to it still have a target.
        duplicate_ = true;
        object().setActive(false);  // its start never runs
        return;
    }
    instance = this;
    object().markPersistent();
}

void AdmobManger::onStart() {
    AdNetwork* net = network();
    if (!net) return;
    // The order matters: the network starts before the first load, the banner is requested before
    // it is shown because showBanner() needs its handle, and the video hooks are in place before
    // the first video is requested.
    net->start(AppID);
    RequestBanner();
    showBanner();
    rewardBasedVideo = net;
    const Ref<AdmobManger> self(this);
    AdListener hooks;
    hooks.onClosed = [self](const AdRef&) {
        if (AdmobManger* s = self.get()) s->HandleRewardBasedVideoClosed();
    };
    hooks.onRewarded = [self](const AdRef&, const AdReward& reward) {
        if (AdmobManger* s = self.get())
            s->HandleRewardBasedVideoRewarded(reward.amount, reward.type);
    };
    videoHooks_ = net->addListener(AdKind::Rewarded, std::move(hooks));
    RequestInterstitial();
    RequestInterstitial2();
    RequestRewardBasedVideo();
    world().log("Start method");
}

void AdmobManger::onDestroy() {
    // Zero means no hooks were added, as with a duplicate or a copy that never started. Clearing
    // the id afterwards keeps a second call from removing them twice.
    if (videoHooks_ == 0) return;
    if (AdNetwork* net = network()) net->removeListener(videoHooks_);
    videoHooks_ = 0;
}

// --- Helpers -----------------------------------------------------------------------------

AdNetwork* AdmobManger::network() {
    Services* services = servicesOf(world());
    return services ? services->adNetwork.get() : nullptr;
}

bool AdmobManger::adsAllowed() {
    return world().prefs().getInt(kRemoteConfigCheckKey, kRemoteConfigCheckDefault) == 1;
}

AdTargeting AdmobManger::targeting() {
    return MediationSettings::userConsent ? AdTargeting::Personalised
                                          : AdTargeting::NonPersonalised;
}

// Returns an empty handle when the switch is off or there is no network. The three request methods
// test for that, so a refused request leaves the banner already in the field as it was.
BannerHandle AdmobManger::makeBanner(const std::string& unitId, AdSize size, AdPosition position) {
    AdNetwork* net = network();
    if (!net || !adsAllowed()) return {};
    const BannerHandle banner = net->createBanner(unitId, size, position);
    net->loadBanner(banner, targeting());
    return banner;
}

// The log line marks the call, not a visible banner: it is written even when the switch, a missing
// network or an empty handle prevents the show.
void AdmobManger::show(BannerHandle banner) {
    AdNetwork* net = network();
    if (net && adsAllowed() && banner) net->showBanner(banner);
    world().log("showbanner");
}

// Takes the field by reference to empty it, so a later show, hide or destroy finds no stale
// handle. The remote switch is not asked: a banner can still be removed after ads were turned off.
void AdmobManger::destroy(BannerHandle& banner) {
    AdNetwork* net = network();
    if (net && banner) net->destroyBanner(banner);
    banner = {};
}

// --- Banners -----------------------------------------------------------------------------

void AdmobManger::RequestBanner() {
    AdmobManger& m = live();
    if (BannerHandle b = m.makeBanner(m.BannerID, kTopSize, AdPosition::TopLeft)) m.bannerView = b;
}

void AdmobManger::RequestBanner2() {
    AdmobManger& m = live();
    if (BannerHandle b = m.makeBanner(m.BigBannerID, kSquareSize, AdPosition::BottomRight))
        m.bigBannerView = b;
}

void AdmobManger::RequestBanner3() {
    AdmobManger& m = live();
    if (BannerHandle b = m.makeBanner(m.BigBannerID2, kSmallSize, AdPosition::BottomLeft))
        m.smallBannerView = b;
}

void AdmobManger::showBanner() {
    AdmobManger& m = live();
    m.show(m.bannerView);
}

void AdmobManger::showBanner2() {
    AdmobManger& m = live();
    m.show(m.bigBannerView);
}

void AdmobManger::showBanner3() {
    AdmobManger& m = live();
    m.show(m.smallBannerView);
}

void AdmobManger::hideBanner() {
    AdmobManger& m = live();
    AdNetwork* net = m.network();
    // Keeps the handle, so showBanner() can bring the same banner back, unlike the other two hide
    // operations.
    if (net && m.adsAllowed() && m.bannerView) net->hideBanner(m.bannerView);
}

void AdmobManger::hideBanner2() {
    AdmobManger& m = live();
    AdNetwork* net = m.network();
    // Works with the switch off too. The field is empty afterwards, so RequestBanner2() has to run
    // again before showBanner2() can display anything.
    if (net && m.bigBannerView) net->hideBanner(m.bigBannerView);
    m.destroy(m.bigBannerView);
}

void AdmobManger::hideBanner3() {
    AdmobManger& m = live();
    m.destroy(m.smallBannerView);
}

void AdmobManger::DBanner2() {
    AdmobManger& m = live();
    m.destroy(m.bigBannerView);
}

// --- Interstitials -----------------------------------------------------------------------

void AdmobManger::replaceInterstitial(InterstitialHandle& field, const std::string& unitId) {
    // With the switch off, the field and its interstitial stay untouched. Otherwise the old one is
    // destroyed even if it had loaded, and loading starts from the beginning.
    AdNetwork* net = network();
    if (!net || !adsAllowed()) return;
    if (field) net->destroyInterstitial(field);
    field = net->createInterstitial(unitId);
    net->loadInterstitial(field, targeting());
}

void AdmobManger::RequestInterstitial() {
    AdmobManger& m = live();
    m.replaceInterstitial(m.interstitial, m.interstitialId_);
}

void AdmobManger::RequestInterstitial2() {
    AdmobManger& m = live();
    m.replaceInterstitial(m.interstitial2, m.interstitialId2_);
}

// The request is passed as a member pointer so that both interstitials share this logic. It calls
// live() again, which gives this same object, because the callers have already resolved it. A show
// that finds nothing loaded only requests; the player sees an ad only if a later call finds it
// loaded.
void AdmobManger::showInterstitial(InterstitialHandle& field, void (AdmobManger::*request)()) {
    AdNetwork* net = network();
    if (!net || !adsAllowed()) return;
    if (field && net->isInterstitialLoaded(field)) {
        net->showInterstitial(field);
        return;
    }
    (this->*request)();
}

void AdmobManger::ShowInterstitial() {
    AdmobManger& m = live();
    m.showInterstitial(m.interstitial, &AdmobManger::RequestInterstitial);
}

void AdmobManger::ShowInterstitial2() {
    AdmobManger& m = live();
    m.showInterstitial(m.interstitial2, &AdmobManger::RequestInterstitial2);
}

// --- Rewarded video ----------------------------------------------------------------------

void AdmobManger::RequestRewardBasedVideo() {
    // Not tied to the remote switch. No loading flag is kept here, so each call is passed on to
    // the network.
    AdmobManger& m = live();
    if (AdNetwork* net = m.network()) net->loadRewarded(m.RewardedID, targeting());
}

void AdmobManger::showVideo() {
    // The pointer is null until onStart() has found a network, so an earlier tap gets the notice.
    // ownVideoOnScreen_ is set only after an accepted show, because the close event pays on it.
    if (rewardBasedVideo && rewardBasedVideo->isRewardedLoaded() &&
        rewardBasedVideo->showRewarded()) {
        ownVideoOnScreen_ = true;
        return;
    }
    VideoNotReadyNotice::showIn(world());
}

void AdmobManger::UserOptToWatchAd(int level) {
    AdmobManger& m = live();
    // Stored before the show because the close event reads it. The value is not checked here, and
    // it stays if the video is not ready, so a later reward() would pay by it.
    m.clickvalue = level;
    m.showVideo();
}

void AdmobManger::reward() {
    live().showVideo();
}

void AdmobManger::HandleRewardBasedVideoRewarded(double amount, const std::string& type) {
    world().log("HandleRewardBasedVideoRewarded event received for " + amountText(amount) + " " +
                type);
}

void AdmobManger::HandleRewardBasedVideoClosed() {
    if (!ownVideoOnScreen_) {
        // AdService's video: its own handlers pay. The shared video is spent all the same, and
        // the fail dialogue's button would stay dead without a new one.
        RequestRewardBasedVideo();
        return;
    }
    // Cleared before paying, so the close of a video shown by AdService cannot pay this reward
    // again.
    ownVideoOnScreen_ = false;
    world().log("HandleRewardBasedVideoClosed event received");
    PreferenceStore& prefs = world().prefs();
    // Code 2 stores level 2, code 1 pays nothing, and 300 reaches the XP branch only because it
    // lies above kLevelCount. Raising the level count to 300 or more would turn that code into a
    // level.
    if (clickvalue >= 2 && clickvalue <= kLevelCount) {
        prefs.setInt(kSelectedLevelKey, clickvalue);
    } else if (clickvalue == kXpCode) {
        const int xp = addToStoredBalance(prefs, kXpKey, kXpDefault, kXpReward);
        showBalance(xp);
    }
    // Runs whatever the code paid, since closing the video has used it up.
    RequestRewardBasedVideo();
}

void AdmobManger::showBalance(int xp) {
    // The robot selection belongs to the menu; reach its label through the registry, so the
    // ads folder needs no menu header.
    const ClassInfo* info = Registry::global().find("RobotSelection");
    const FieldInfo* field = info ? info->field("XPText") : nullptr;
    // The field's address is cast to a Ref<Text> below without a further check, so its type is
    // proved here by comparing the traits table. An unregistered class or a missing field ends the
    // call quietly; the balance is already stored by then.
    if (!field || field->isStatic || field->ops != &FieldTraits<Ref<Text>>::ops()) return;
    world().forEachObject([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            // Compares the class record itself, so only components registered as exactly this
            // class are touched. If several are loaded, each gets the new number, and one whose
            // label is unset is skipped.
            if (c->classInfo() != info) continue;
            auto* label = static_cast<Ref<Text>*>(field->address(c.get()));
            if (Text* text = label->get()) text->text = std::to_string(xp);
        }
    });
}

// --- Registry ----------------------------------------------------------------------------

void AdmobManger::reflect(ClassBuilder<AdmobManger>& c) {
    // clickvalue is published here as a field of the instance. It is separate from AdService's
    // static of the same name, so setting one leaves the other unchanged.
    c.field("AppID", &AdmobManger::AppID)
        .field("BannerID", &AdmobManger::BannerID)
        .field("BigBannerID", &AdmobManger::BigBannerID)
        .field("RewardedID", &AdmobManger::RewardedID)
        .field("BigBannerID2", &AdmobManger::BigBannerID2)
        .field("clickvalue", &AdmobManger::clickvalue)
        .staticField("instance", &instance)
        .method("RequestBanner", &AdmobManger::RequestBanner)
        .method("RequestBanner2", &AdmobManger::RequestBanner2)
        .method("RequestBanner3", &AdmobManger::RequestBanner3)
        .method("showBanner", &AdmobManger::showBanner)
        .method("showBanner2", &AdmobManger::showBanner2)
        .method("showBanner3", &AdmobManger::showBanner3)
        .method("hideBanner", &AdmobManger::hideBanner)
        .method("hideBanner2", &AdmobManger::hideBanner2)
        .method("hideBanner3", &AdmobManger::hideBanner3)
        .method("DBanner2", &AdmobManger::DBanner2)
        .method("RequestInterstitial", &AdmobManger::RequestInterstitial)
        .method("RequestInterstitial2", &AdmobManger::RequestInterstitial2)
        .method("ShowInterstitial", &AdmobManger::ShowInterstitial)
        .method("ShowInterstitial2", &AdmobManger::ShowInterstitial2)
        .method("RequestRewardBasedVideo", &AdmobManger::RequestRewardBasedVideo)
        .method("UserOptToWatchAd", &AdmobManger::UserOptToWatchAd)
        .method("reward", &AdmobManger::reward);
}

}  // namespace triform
