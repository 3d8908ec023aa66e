#pragma once
// The ad service the game calls for banners, side banners, interstitials and rewarded videos.
// One instance lives for the whole run on a persistent object; every scene carries a copy, and
// a later copy removes itself in its wake (its object is deactivated and destroyed before any
// of its components is enabled). Callers reach the live one through AdService::instance().
//
// Every call writes "ad OP" or "ad OP ARG" to the journal as the game makes it (ARG: the unit
// id, the side "left" / "right", or the consent "true" / "false"), before any rule below.
//
// Rules:
// - Banner, side-banner and interstitial operations act only while the stored integer
//   "RemoteConfigCheck" is 1 (default 0). Rewarded videos are not gated.
// - Every load asks for personalised ads when MediationSettings::userConsent is true, else for
//   non-personalised ads (read at each load).
// - Banners: a request makes and loads one banner for its unit id; a request for an id that
//   already has a banner does nothing (also when its load failed). Show and hide act on the
//   banner of that id; hide leaves it loaded for a later show.
// - Interstitials come as a request/show pair. The request arms one show and starts a load
//   (a loaded interstitial of that id is reused; one loading is not restarted); a second
//   request before the show does nothing. The show displays it at once when loaded; otherwise
//   it checks every 0.1 s of real time and displays it when loaded, across scene loads too.
//   A show with nothing armed for its id does nothing. One show waits at a time (a later one
//   takes its place), and the wait ends when the load fails.
// - Rewarded: a request loads the shared video unless it is loaded or loading. A show plays a
//   loaded video, otherwise logs "Reward based video ad is not ready yet" and does nothing.
//   `onRewardedComplete` is raised once, on the main thread, when the viewer has earned the
//   reward; never on close or failure.
// - A show with no video loaded also puts up the scene's VideoNotReadyNotice, so the player's
//   tap is answered on screen.
// - The rewarded video is one object of the network, shared with the ad manager
//   (AdmobManger). Only a video this service put on screen raises `onRewardedComplete`: the ad
//   manager's video, watched to its end, paid its own reward and also whatever code the menu
//   had parked in `clickvalue` (600 XP for one video).
// - `clickvalue` is the callers' slot; the service never touches it.

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"
#include "platform/services/ad_network.h"

namespace triform {

/// Which of the two large side banners.
enum class BannerSide : std::uint8_t { left, right };

template <>
struct EnumNames<BannerSide> {
    static constexpr std::pair<const char*, BannerSide> values[] = {{"left", BannerSide::left},
                                                                    {"right", BannerSide::right}};
};

class AdService : public Component {
public:
    /// Raised when a rewarded video has paid out. Handlers are added by active objects only.
    static Event<void()> onRewardedComplete;
    /// The reward choice a caller parks between showRewarded and its handler (initially 0).
    static int clickvalue;

    /// The one live instance, or nullptr before the first scene carrying one has woken.
    /// Valid until the end of the frame.
    static AdService* instance();

    /// Once per run, first: stores `consent` in MediationSettings::userConsent, starts the ad
    /// network with the application id and prepares the rewarded video. A later call only
    /// stores the consent.
    void initialize(bool consent);

    /// Loads a banner of size BannerGamePlay at the top-left, unless `unitId` has one.
    void requestTopBanner(const std::string& unitId);
    /// Shows the banner of `unitId` (nothing when there is none).
    void showTopBanner(const std::string& unitId);

    /// Loads the side's banner unless it has one (left: ExtraBigbannerLeftAdUnitId,
    /// ExtraBigBannerSize, ExtraBannerPositionLeft; right: the ...Right / Small / right ones).
    void requestSideBanner(BannerSide side);
    /// Shows the side's banner.
    void showSideBanner(BannerSide side);
    /// Hides the side's banner; it stays loaded.
    void hideSideBanner(BannerSide side);

    /// Arms one show of `unitId` and starts its load (a loaded one is reused).
    void requestInterstitial(const std::string& unitId);
    /// Displays the armed interstitial of `unitId` now or, when it loads, later.
    void showInterstitial(const std::string& unitId);

    /// Loads the shared rewarded video for `unitId` unless one is loaded or loading.
    void requestRewarded(const std::string& unitId);
    /// Plays the loaded rewarded video, or logs that it is not ready.
    void showRewarded();

    /// Interval of the interstitial show's check for a finished load, seconds of real time.
    static constexpr double kShowCheckInterval = 0.1;

    /// Publishes the instance and marks it persistent, or removes this copy when one lives.
    void onWake() override;
    /// Drops a waiting interstitial show (its routine ends with the object's deactivation).
    void onDisable() override;
    /// Removes the ad network hooks.
    void onDestroy() override;

    /// Clears the handlers, `clickvalue` and the published instance (a fresh start).
    static void resetShared();
    static void reflect(ClassBuilder<AdService>& c);

private:
    struct Interstitial {
        InterstitialHandle handle;
        bool loading = false;
        bool armed = false;
    };
    struct SideUnit {
        const std::string& unitId;
        AdSize size;
        AdPosition position;
    };

    /// Journals the call as the game made it: "ad OP" / "ad OP ARG".
    void note(std::string_view op);
    void note(std::string_view op, std::string_view arg);
    /// The world's ad network, or nullptr (logged once) when the world has none.
    AdNetwork* network();
    /// "RemoteConfigCheck" is 1.
    bool adsAllowed();
    static AdTargeting targeting();
    static SideUnit sideUnit(BannerSide side);
    void requestBanner(const std::string& unitId, AdSize size, AdPosition position);
    void setBannerVisible(const std::string& unitId, bool visible);
    /// Adds the interstitial and rewarded hooks to the network (once).
    void connect();
    void loadEnded(const AdRef& ad, bool loaded);
    Routine showWhenLoaded();
    /// Ends the waiting interstitial show, if any.
    void endWait();

    static Ref<AdService> live_;

    bool duplicate_ = false;
    bool started_ = false;
    bool connected_ = false;
    bool missingNetworkLogged_ = false;
    AdListenerId interstitialHooks_ = 0;
    AdListenerId rewardedHooks_ = 0;
    std::map<std::string, BannerHandle, std::less<>> banners_;
    std::map<std::string, Interstitial, std::less<>> interstitials_;
    bool rewardedLoading_ = false;
    bool ownVideoOnScreen_ = false;  // the rewarded video on screen is this service's
    std::string waitingShow_;        // unit id of the interstitial show waiting for its load
    bool waiting_ = false;
    RoutineId waitRoutine_;
};

}  // namespace triform
