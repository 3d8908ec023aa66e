#pragma once
// The ad network: what the game's ad code asks of a mobile ad SDK.
//
// Objects: banners and interstitials are SDK objects made for a unit id and addressed by a
// handle (two banners of one unit id may live side by side: replacing a banner in a field
// leaves the old one alive). The rewarded video is one shared object, loaded for a unit id.
//
// Timing: loads end later, never inside the call. The frame loop calls update() once per
// frame with the real time; load completions and every listener callback are delivered from
// update(), on the calling (main) thread, in the order they happened. Calls made from inside a
// callback take effect at once; the callbacks they cause come with a later update().
//
// Journal lines (written as the network acts, not when callbacks run):
//   "adnet start APPID", "adnet load KIND UNIT personalised" / "... non-personalised",
//   "adnet loaded KIND UNIT", "adnet failed KIND UNIT", "adnet show KIND UNIT",
//   "adnet hide KIND UNIT", "adnet destroy KIND UNIT", "adnet rewarded AMOUNT TYPE",
//   "adnet closed KIND UNIT", "adnet capped interstitial UNIT" (a show that a frequency cap
//   spent); KIND is banner | interstitial | rewarded.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace triform {

enum class AdKind : std::uint8_t { Banner, Interstitial, Rewarded };

/// "banner", "interstitial" or "rewarded", as the journal writes it.
constexpr std::string_view adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
    }
    return "banner";
}

/// Where a banner is anchored on the screen.
enum class AdPosition : std::uint8_t {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

/// Banner size in density-independent pixels (width x height).
struct AdSize {
    int width = 320;
    int height = 50;
    constexpr bool operator==(const AdSize&) const = default;
};

/// Whether a load asks for ads chosen from the player's profile (only with consent).
enum class AdTargeting : std::uint8_t { Personalised, NonPersonalised };

/// What a finished rewarded video grants.
struct AdReward {
    double amount = 1;
    std::string type = "Reward";
};

/// A banner made by createBanner. Zero is "no banner"; ids are never reused within a network.
struct BannerHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const BannerHandle&) const = default;
};

/// An interstitial made by createInterstitial. Zero is "no interstitial"; never reused.
struct InterstitialHandle {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const InterstitialHandle&) const = default;
};

/// Which ad an event is about: its kind, its handle id (0 for the shared rewarded video) and
/// the unit id it was loaded for.
struct AdRef {
    AdKind kind = AdKind::Banner;
    std::uint32_t id = 0;
    std::string unitId;
};

/// Typed hooks for one ad kind; leave any of them empty. Banners only report loaded/failed.
struct AdListener {
    std::function<void(const AdRef&)> onLoaded;
    std::function<void(const AdRef&, const std::string& error)> onFailed;
    std::function<void(const AdRef&)> onOpened;
    std::function<void(const AdRef&)> onClosed;
    /// Rewarded video only: the viewer earned the reward (comes before its onClosed).
    std::function<void(const AdRef&, const AdReward&)> onRewarded;
};

/// Identifies a listener for removeListener. Zero is never handed out.
using AdListenerId = std::uint32_t;

class AdNetwork {
public:
    virtual ~AdNetwork() = default;

    /// Starts the SDK with the application id; once per run.
    virtual void start(const std::string& appId) = 0;

    /// Makes a hidden, unloaded banner for the unit id; valid until destroyBanner.
    virtual BannerHandle createBanner(const std::string& unitId, AdSize size,
                                      AdPosition position) = 0;
    /// Starts a load; a load in progress or a loaded ad is replaced. Unknown handle: nothing.
    virtual void loadBanner(BannerHandle banner, AdTargeting targeting) = 0;
    /// Makes the banner visible; it is on screen while visible and loaded.
    virtual void showBanner(BannerHandle banner) = 0;
    /// Takes the banner off the screen; it stays loaded for a later show.
    virtual void hideBanner(BannerHandle banner) = 0;
    /// Removes the banner; the handle is dead afterwards and a pending load is dropped.
    virtual void destroyBanner(BannerHandle banner) = 0;
    /// True once a load of this banner has succeeded (false for a dead handle).
    virtual bool isBannerLoaded(BannerHandle banner) const = 0;

    /// Makes an unloaded interstitial for the unit id; valid until destroyInterstitial.
    virtual InterstitialHandle createInterstitial(const std::string& unitId) = 0;
    /// Starts a load; a load in progress or a loaded ad is replaced. Unknown handle: nothing.
    virtual void loadInterstitial(InterstitialHandle interstitial, AdTargeting targeting) = 0;
    /// True while loaded and not yet shown (a shown interstitial is spent).
    virtual bool isInterstitialLoaded(InterstitialHandle interstitial) const = 0;
    /// Puts a loaded interstitial on screen until closed; false (nothing shown) when it is not
    /// loaded or another full-screen ad is on screen. A network with a frequency cap may spend
    /// the show instead: true, the ad is used up and nothing is displayed.
    virtual bool showInterstitial(InterstitialHandle interstitial) = 0;
    /// Removes the interstitial; the handle is dead afterwards.
    virtual void destroyInterstitial(InterstitialHandle interstitial) = 0;

    /// Loads the shared rewarded video for the unit id, replacing what it held.
    virtual void loadRewarded(const std::string& unitId, AdTargeting targeting) = 0;
    /// True while the shared rewarded video is loaded and not yet shown.
    virtual bool isRewardedLoaded() const = 0;
    /// Puts the loaded video on screen until closed; false when not loaded or another
    /// full-screen ad is on screen.
    virtual bool showRewarded() = 0;

    /// Adds hooks for events of one kind; they stay until removeListener.
    virtual AdListenerId addListener(AdKind kind, AdListener listener) = 0;
    /// Removes hooks; safe from inside a callback (they are not called again). Unknown id:
    /// nothing.
    virtual void removeListener(AdListenerId id) = 0;

    /// Once per frame, real time in seconds (never decreasing): ends due loads and delivers
    /// the queued callbacks.
    virtual void update(double realTimeSeconds) = 0;
};

}  // namespace triform
