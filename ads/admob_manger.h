#pragma once
// AdmobManger: the self-contained ad manager. It talks to the ad network directly, beside
// AdService: starts it with its own application id, loads and shows a top banner, pre-loads
// two interstitials and the shared rewarded video, and offers operations for scene controls:
// three banners, two interstitials, and the rewarded video for a chosen reward, paid when the
// video is closed (also when the player closes it early; the rewarded event alone pays
// nothing). Rewards by `clickvalue`: 2 to 10 store "Selected_level"; 300 adds 300 to "XP" and
// shows the new balance in the robot selection's `XPText` when that screen is loaded; any
// other value pays nothing. Either way the next video is requested. `clickvalue` is not reset:
// `reward` pays the same again.
//
// The banners: top `bannerView` (BannerID, 320 x 40, top-left), square `bigBannerView`
// (BigBannerID, 300 x 300, bottom-right), bottom-left `smallBannerView` (BigBannerID2,
// 340 x 50, bottom-left). Replacing a banner in its field leaves the earlier one alive in the
// network, as the SDK does.
//
// One instance per run: the first woken copy becomes `instance` and survives scene loads;
// a later copy switches itself off when it wakes and loads nothing.
//
// Log lines: "Start method", "showbanner", "HandleRewardBasedVideoRewarded event received for
// AMOUNT TYPE", "HandleRewardBasedVideoClosed event received".
//
// Decisions of ours:
// - It lives in the gameplay scene, on a root object of its own (scenes/ads/admob_manager.json),
//   so it starts with the first level: its top banner fills the corner that the level's
//   controls leave free (the menu has AdService's top banner there already). The level-fail
//   dialogue's "watch a video: +300 XP" button calls UserOptToWatchAd(300): a consolation
//   that buys skins. No control offers the level codes 2 to 10, since nothing reads
//   "Selected_level", and none calls its interstitials or other banners, which would only add
//   to the ads the level end already shows.
// - Every load asks for personalised ads only when the player consented
//   (MediationSettings::userConsent), like every other ad request of the game.
// - Banners and interstitials, like AdService's, act only while the stored
//   "RemoteConfigCheck" is 1: the remote switch turns every banner and interstitial off.
//   Rewarded videos are not gated.
// - The rewarded video is the network's one shared object, which AdService also shows. Only a
//   video this manager put on screen pays on its close, so closing a level-selection video
//   never pays this manager's reward as well. Every close requests the next video, AdService's
//   too: re-requesting only after its own left the fail dialogue's button dead for the rest of
//   the run once the menu's video had been watched.
// - A video that has not loaded yet puts up the scene's VideoNotReadyNotice.
// - A later copy is not kept alive across scene loads: it stays inactive and goes with its
//   scene, so replaying a level does not pile up copies. Its operations (the scene's
//   buttons are bound to it) are passed on to the live instance.
// - Replacing an interstitial in its field destroys the earlier one (it cannot be on screen
//   then); nothing shows an interstitial that a field no longer holds.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"
#include "platform/services/ad_network.h"

namespace triform {

class AdmobManger : public Component {
public:
    AdmobManger();
    AdmobManger(const AdmobManger& other) = default;

    std::string AppID;
    std::string BannerID;
    std::string BigBannerID;
    std::string RewardedID;
    std::string BigBannerID2;
    InterstitialHandle interstitial;
    InterstitialHandle interstitial2;
    /// The network whose shared rewarded video this manager listens to (not owned); null
    /// before the start step.
    AdNetwork* rewardBasedVideo = nullptr;
    BannerHandle bannerView;
    BannerHandle bigBannerView;
    BannerHandle smallBannerView;
    /// Reward chosen for the next rewarded video.
    int clickvalue = 0;
    static Ref<AdmobManger> instance;

    /// Sizes of the three banners.
    static constexpr AdSize kTopSize{320, 40};
    static constexpr AdSize kSquareSize{300, 300};
    static constexpr AdSize kSmallSize{340, 50};
    /// The reward code that pays XP, and how much.
    static constexpr int kXpCode = 300;
    static constexpr int kXpReward = 300;

    /// `instance`, or the first AdmobManger in the loaded scenes, kept and made persistent;
    /// nullptr when there is none. Valid until the end of the frame.
    static AdmobManger* Instance();

    /// Becomes `instance` and persistent, or switches this later copy off.
    void onWake() override;
    /// Starts the network, the top banner, both interstitials and the rewarded video.
    void onStart() override;
    /// Removes the rewarded-video hooks.
    void onDestroy() override;

    void RequestBanner();
    void RequestBanner2();
    void RequestBanner3();
    void showBanner();
    void showBanner2();
    void showBanner3();
    /// Hides the top banner.
    void hideBanner();
    /// Hides the square banner, then destroys it.
    void hideBanner2();
    /// Destroys the bottom-left banner.
    void hideBanner3();
    /// Destroys the square banner.
    void DBanner2();
    void RequestInterstitial();
    void RequestInterstitial2();
    /// Shows the first interstitial if loaded; otherwise requests it and shows nothing now.
    void ShowInterstitial();
    /// The same for the second interstitial.
    void ShowInterstitial2();
    void RequestRewardBasedVideo();
    /// Records the reward (`clickvalue` = level) and shows the video if it has loaded.
    void UserOptToWatchAd(int level);
    /// Shows the video if it has loaded; `clickvalue` stays.
    void reward();
    /// The rewarded event: logs the amount and type; pays nothing.
    void HandleRewardBasedVideoRewarded(double amount, const std::string& type);
    /// The closed event: pays by `clickvalue`, then requests the next video.
    void HandleRewardBasedVideoClosed();

    static void resetShared();
    static void reflect(ClassBuilder<AdmobManger>& c);

private:
    /// The live instance the operations act on (this one unless it is a later copy).
    AdmobManger& live();
    AdNetwork* network();
    bool adsAllowed();
    static AdTargeting targeting();
    BannerHandle makeBanner(const std::string& unitId, AdSize size, AdPosition position);
    void show(BannerHandle banner);
    void destroy(BannerHandle& banner);
    void replaceInterstitial(InterstitialHandle& field, const std::string& unitId);
    void showInterstitial(InterstitialHandle& field, void (AdmobManger::*request)());
    void showVideo();
    /// Shows the new balance on the robot selection's XPText, when that screen is loaded.
    void showBalance(int xp);

    bool duplicate_ = false;
    bool ownVideoOnScreen_ = false;
    AdListenerId videoHooks_ = 0;
    std::string interstitialId_;
    std::string interstitialId2_;
};

}  // namespace triform
