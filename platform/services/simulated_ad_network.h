#pragma once
// The embedded ad network: no SDK, no network. It behaves as the SDK does for the game's ad
// code and records every action in the journal (formats in ad_network.h).
//
// - A load ends `latency()` real seconds after it was sent (default 0.2 s), in the first
//   update() whose time has reached that point; it succeeds when fill was on at the time it was
//   sent and fails ("no fill") otherwise. A load sent between frames counts from the time of
//   the last update().
// - A shown interstitial or rewarded video stays on screen until closeShown() (the player
//   closes it; a rewarded video closed early pays nothing) or, for the rewarded video,
//   finishRewarded() (it plays to its end: rewarded, then closed). One full-screen ad at a time.
// - Callbacks are queued and delivered by the next update(); update() with an unchanged time
//   only delivers what is queued.
// - A rewarded video given a length (setVideoLength, 0 by default: it plays until told) ends by
//   itself in the first update() at least that many real seconds after it was shown.
// - Interstitials may have a frequency cap, as a publisher sets one in a network's console
//   (setInterstitialCap; none by default): none is displayed in the first `first` real seconds
//   of the run (the network's clock starts at 0), then at most one per `every` seconds, counted
//   from the last one displayed. A show of a loaded interstitial inside the cap is spent: it
//   returns true, the ad is used up, nothing is displayed, then or later, no listener hears of
//   it, and the journal says "adnet capped interstitial UNIT".
// A host draws onScreen(): banners as boxes at their size and anchor, a full-screen ad as a
// card covering the screen with a close button (closeShown()); a rewarded video shows its
// secondsLeft. Every ScreenAd carries a caption that says it is a test ad. While
// blocksGameInput() is true the host gives the game no input: the ad card takes it all.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/journal.h"
#include "platform/services/ad_listeners.h"
#include "platform/services/ad_network.h"

namespace triform {

/// An ad on the screen, for a host to draw. A full-screen ad has size {0, 0} and Center.
struct ScreenAd {
    AdKind kind = AdKind::Banner;
    std::string unitId;
    AdSize size{0, 0};
    AdPosition position = AdPosition::Center;
    /// What the ad says: "Test ad", the kind and the unit id.
    std::string caption;
    /// Rewarded video with a length: real seconds until it has played to its end; else 0.
    double secondsLeft = 0;
};

class SimulatedAdNetwork final : public AdNetwork {
public:
    /// The journal must outlive the network.
    explicit SimulatedAdNetwork(Journal& journal);

    void start(const std::string& appId) override;

    BannerHandle createBanner(const std::string& unitId, AdSize size, AdPosition position) override;
    void loadBanner(BannerHandle banner, AdTargeting targeting) override;
    void showBanner(BannerHandle banner) override;
    void hideBanner(BannerHandle banner) override;
    void destroyBanner(BannerHandle banner) override;
    bool isBannerLoaded(BannerHandle banner) const override;

    InterstitialHandle createInterstitial(const std::string& unitId) override;
    void loadInterstitial(InterstitialHandle interstitial, AdTargeting targeting) override;
    bool isInterstitialLoaded(InterstitialHandle interstitial) const override;
    bool showInterstitial(InterstitialHandle interstitial) override;
    void destroyInterstitial(InterstitialHandle interstitial) override;

    void loadRewarded(const std::string& unitId, AdTargeting targeting) override;
    bool isRewardedLoaded() const override;
    bool showRewarded() override;

    AdListenerId addListener(AdKind kind, AdListener listener) override;
    void removeListener(AdListenerId id) override;

    void update(double realTimeSeconds) override;

    // Controls for tests, scenarios and the host.

    /// Loads sent from now on succeed (true, the default) or fail.
    void setFill(bool fill) { fill_ = fill; }
    bool fill() const { return fill_; }
    /// Real seconds from sending a load to its end, for loads sent from now on; below 0 is 0.
    void setLatency(double seconds) { latency_ = seconds > 0 ? seconds : 0; }
    double latency() const { return latency_; }
    /// What a finished rewarded video grants from now on (default 1 "Reward").
    void setReward(AdReward reward) { reward_ = std::move(reward); }
    const AdReward& reward() const { return reward_; }

    /// Real seconds a rewarded video plays before it ends by itself, for videos shown from now
    /// on; 0 (the default): it plays until finishRewarded() or closeShown().
    void setVideoLength(double seconds) { videoLength_ = seconds > 0 ? seconds : 0; }
    double videoLength() const { return videoLength_; }

    /// The interstitial frequency cap from now on: none displayed before `firstSeconds` of the
    /// run, then at most one per `everySeconds`. Zero (or below) for both: uncapped.
    void setInterstitialCap(double firstSeconds, double everySeconds);

    /// True while an interstitial or the rewarded video is on screen.
    bool isShowing() const { return shown_.has_value(); }
    /// True while a full-screen ad covers the game, which then takes no input.
    bool blocksGameInput() const { return isShowing(); }
    /// The player closes the full-screen ad; false when none is on screen.
    bool closeShown();
    /// The rewarded video on screen plays to its end: rewarded, then closed. False (nothing
    /// happens) when the rewarded video is not on screen.
    bool finishRewarded();
    /// The full-screen ad on screen, if any.
    std::optional<ScreenAd> fullScreenAd() const;
    /// Everything on screen: visible loaded banners in creation order, then the full-screen ad.
    std::vector<ScreenAd> onScreen() const;

    /// The application id given to start(); empty before.
    const std::string& appId() const { return appId_; }
    /// Number of loads sent and not yet ended.
    std::size_t pendingLoads() const;

private:
    struct Slot {
        std::string unitId;
        bool loaded = false;
        std::uint64_t loadSerial = 0;  // the load in flight; 0 when none
    };
    struct Banner : Slot {
        AdSize size;
        AdPosition position = AdPosition::TopLeft;
        bool visible = false;
    };
    struct PendingLoad {
        AdKind kind;
        std::uint32_t id;
        std::uint64_t serial;
        double due;
        bool fill;
    };
    enum class EventType : std::uint8_t { Loaded, Failed, Opened, Closed, Rewarded };
    struct QueuedEvent {
        EventType type;
        AdRef ref;
        std::string error;
        AdReward reward;
    };
    struct Shown {
        AdKind kind;
        std::uint32_t id;
        std::string unitId;
        double endsAt = 0;  // rewarded video with a length: when it ends by itself; else 0
    };

    Slot* find(AdKind kind, std::uint32_t id);
    const Slot* find(AdKind kind, std::uint32_t id) const;
    void sendLoad(AdKind kind, std::uint32_t id, Slot& slot, AdTargeting targeting);
    bool showFullScreen(AdKind kind, std::uint32_t id, Slot& slot);
    /// An interstitial displayed now would break the frequency cap.
    bool interstitialCapped() const;
    void endLoad(const PendingLoad& load);
    void deliver(const QueuedEvent& event);
    void write(std::string_view action, AdKind kind, const std::string& unitId);

    Journal& journal_;
    AdListeners listeners_;
    std::string appId_;
    std::map<std::uint32_t, Banner> banners_;
    std::map<std::uint32_t, Slot> interstitials_;
    Slot rewarded_;
    std::optional<Shown> shown_;
    std::vector<PendingLoad> loads_;
    std::vector<QueuedEvent> events_;
    AdReward reward_;
    double now_ = 0;
    double latency_ = 0.2;
    double videoLength_ = 0;
    double capFirst_ = 0;
    double capEvery_ = 0;
    double lastInterstitial_ = -1;  // when the last interstitial was displayed; -1: none yet
    bool fill_ = true;
    std::uint32_t nextBanner_ = 1;
    std::uint32_t nextInterstitial_ = 1;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace triform
