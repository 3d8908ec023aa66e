/*
 * Plays an ad network on a clock that moves only in update(). Load calls queue a PendingLoad;
 * update() turns the due ones into slot state, a journal line and a QueuedEvent, then hands the
 * queued events to the listeners. Shows, closes and rewards change state and journal at once, but
 * their events wait in the same queue, so no hook runs inside the call that caused it. Banners,
 * interstitials and the single rewarded slot share one load path through Slot, and shown_ holds
 * the one full-screen ad.
 */
#include "platform/services/simulated_ad_network.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

namespace triform {

namespace {

// A due time within this of the frame time counts as reached: 0.2 s after twelve 1/60 s
// frames must not slip a frame through rounding.
constexpr double kTimeSlack = 1e-9;

// "1" for whole amounts, "2.5" otherwise: the form the rewarded line and the game's log use.
std::string amountText(double amount) {
    // The finite and 1e15 tests keep the cast within the range of long long, outside which it is
    // undefined. 3.0 gives "3"; 2.5 fails the trunc test and goes to the stream.
    if (std::isfinite(amount) && amount == std::trunc(amount) && std::fabs(amount) < 1e15) {
        return std::to_string(static_cast<long long>(amount));
    }
    std::ostringstream out;
    // The default of 6 digits would print 1234.5678 as 1234.57.
    out.precision(15);
    out << amount;
    return out.str();
}

std::string caption(AdKind kind, const std::string& unitId) {
    return "Test ad \u00b7 " + std::string(adKindName(kind)) + " " + unitId;
}

}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork(Journal& journal) : journal_(journal), listeners_(journal) {}

void SimulatedAdNetwork::write(std::string_view action, AdKind kind, const std::string& unitId) {
    std::string line = "adnet ";
    line += action;
    line += ' ';
    line += adKindName(kind);
    line += ' ';
    line += unitId;
    journal_.write(std::move(line));
}

void SimulatedAdNetwork::start(const std::string& appId) {
    appId_ = appId;
    journal_.write("adnet start " + appId);
}

SimulatedAdNetwork::Slot* SimulatedAdNetwork::find(AdKind kind, std::uint32_t id) {
    // Casting const away is allowed because this overload is chosen only on a non-const network,
    // whose slots are not const either.
    return const_cast<Slot*>(std::as_const(*this).find(kind, id));
}

// Null for a banner or interstitial id that is unknown or destroyed; the rewarded kind ignores the
// id, having just one slot. Map nodes do not move, so a returned pointer survives adding or
// erasing other ids.
const SimulatedAdNetwork::Slot* SimulatedAdNetwork::find(AdKind kind, std::uint32_t id) const {
    switch (kind) {
        case AdKind::Banner: {
            const auto it = banners_.find(id);
            return it == banners_.end() ? nullptr : &it->second;
        }
        case AdKind::Interstitial: {
            const auto it = interstitials_.find(id);
            return it == interstitials_.end() ? nullptr : &it->second;
        }
        case AdKind::Rewarded:
            return &rewarded_;
    }
    return nullptr;
}

void SimulatedAdNetwork::sendLoad(AdKind kind, std::uint32_t id, Slot& slot,
                                  AdTargeting targeting) {
    // An ad already in the slot is given up as soon as a new load is sent, even if that load then
    // fails.
    slot.loaded = false;
    // The slot remembers only its newest load: after serials 5 and 6 it holds 6, so endLoad()
    // drops 5 when that falls due. Counting from 1 leaves 0 free for "none in flight".
    slot.loadSerial = nextSerial_++;
    // Due time and result are fixed here, so later setLatency() or setFill() calls do not touch
    // this load. Sent at 3.0 with latency 0.2, it is due at 3.2.
    loads_.push_back(PendingLoad{kind, id, slot.loadSerial, now_ + latency_, fill_});
    // The targeting travels at the end of the unit id argument, giving "adnet load KIND UNIT
    // personalised".
    write("load", kind,
          slot.unitId +
              (targeting == AdTargeting::Personalised ? " personalised" : " non-personalised"));
}

BannerHandle SimulatedAdNetwork::createBanner(const std::string& unitId, AdSize size,
                                              AdPosition position) {
    // Destroying a banner does not give its id back, so a stale handle finds nothing instead of a
    // newer banner.
    const BannerHandle handle{nextBanner_++};
    Banner banner;
    banner.unitId = unitId;
    banner.size = size;
    banner.position = position;
    banners_.emplace(handle.id, std::move(banner));
    return handle;
}

void SimulatedAdNetwork::loadBanner(BannerHandle banner, AdTargeting targeting) {
    if (Slot* slot = find(AdKind::Banner, banner.id)) {
        sendLoad(AdKind::Banner, banner.id, *slot, targeting);
    }
}

// Records only that the banner may be seen: without a loaded ad the show is still journaled, but
// onScreen() leaves the banner out until a load succeeds.
void SimulatedAdNetwork::showBanner(BannerHandle banner) {
    const auto it = banners_.find(banner.id);
    if (it == banners_.end()) return;
    it->second.visible = true;
    write("show", AdKind::Banner, it->second.unitId);
}

void SimulatedAdNetwork::hideBanner(BannerHandle banner) {
    const auto it = banners_.find(banner.id);
    if (it == banners_.end()) return;
    it->second.visible = false;
    write("hide", AdKind::Banner, it->second.unitId);
}

void SimulatedAdNetwork::destroyBanner(BannerHandle banner) {
    const auto it = banners_.find(banner.id);
    if (it == banners_.end()) return;
    // Journal before erasing, since the unit id read here lives in the erased entry.
    write("destroy", AdKind::Banner, it->second.unitId);
    banners_.erase(it);  // its load in flight finds no slot and is dropped
}

bool SimulatedAdNetwork::isBannerLoaded(BannerHandle banner) const {
    const Slot* slot = find(AdKind::Banner, banner.id);
    return slot && slot->loaded;
}

InterstitialHandle SimulatedAdNetwork::createInterstitial(const std::string& unitId) {
    const InterstitialHandle handle{nextInterstitial_++};
    interstitials_.emplace(handle.id, Slot{unitId, false, 0});
    return handle;
}

void SimulatedAdNetwork::loadInterstitial(InterstitialHandle interstitial, AdTargeting targeting) {
    if (Slot* slot = find(AdKind::Interstitial, interstitial.id)) {
        sendLoad(AdKind::Interstitial, interstitial.id, *slot, targeting);
    }
}

bool SimulatedAdNetwork::isInterstitialLoaded(InterstitialHandle interstitial) const {
    const Slot* slot = find(AdKind::Interstitial, interstitial.id);
    return slot && slot->loaded;
}

bool SimulatedAdNetwork::showFullScreen(AdKind kind, std::uint32_t id, Slot& slot) {
    if (!slot.loaded || shown_) return false;
    slot.loaded = false;  // a shown ad is spent; the next show needs a new load
    // An end of 0 means the ad does not end by itself, which holds for interstitials whatever the
    // video length. A 30 s video shown at 12 ends at 42.
    const double endsAt = kind == AdKind::Rewarded && videoLength_ > 0 ? now_ + videoLength_ : 0;
    // Shown copies the unit id, so destroying the interstitial or loading another rewarded unit
    // leaves the ad on screen and its later events unchanged.
    shown_ = Shown{kind, id, slot.unitId, endsAt};
    write("show", kind, slot.unitId);
    events_.push_back(QueuedEvent{EventType::Opened, AdRef{kind, id, slot.unitId}, {}, {}});
    return true;
}

void SimulatedAdNetwork::setInterstitialCap(double firstSeconds, double everySeconds) {
    capFirst_ = firstSeconds > 0 ? firstSeconds : 0;
    capEvery_ = everySeconds > 0 ? everySeconds : 0;
}

// With a cap of (60, 30) and an interstitial displayed at 70, shows are capped before 60 and again
// from 70 until 100. The test for a negative lastInterstitial_ keeps its starting -1 from being
// taken for a real display time.
bool SimulatedAdNetwork::interstitialCapped() const {
    if (now_ + kTimeSlack < capFirst_) return true;
    return lastInterstitial_ >= 0 && now_ + kTimeSlack < lastInterstitial_ + capEvery_;
}

bool SimulatedAdNetwork::showInterstitial(InterstitialHandle interstitial) {
    Slot* slot = find(AdKind::Interstitial, interstitial.id);
    // Tested before the cap, so an empty slot returns false and writes no "capped" line.
    if (!slot || !slot->loaded) return false;
    if (interstitialCapped()) {
        slot->loaded = false;  // spent, as a shown one is: nothing may pop up later
        write("capped", AdKind::Interstitial, slot->unitId);
        return true;
    }
    if (!showFullScreen(AdKind::Interstitial, interstitial.id, *slot)) return false;
    // Only a displayed interstitial restarts the spacing; capped or refused shows do not push the
    // next one back.
    lastInterstitial_ = now_;
    return true;
}

void SimulatedAdNetwork::destroyInterstitial(InterstitialHandle interstitial) {
    const auto it = interstitials_.find(interstitial.id);
    if (it == interstitials_.end()) return;
    write("destroy", AdKind::Interstitial, it->second.unitId);
    interstitials_.erase(it);
}

void SimulatedAdNetwork::loadRewarded(const std::string& unitId, AdTargeting targeting) {
    rewarded_.unitId = unitId;
    sendLoad(AdKind::Rewarded, 0, rewarded_, targeting);
}

bool SimulatedAdNetwork::isRewardedLoaded() const {
    return rewarded_.loaded;
}

bool SimulatedAdNetwork::showRewarded() {
    return showFullScreen(AdKind::Rewarded, 0, rewarded_);
}

AdListenerId SimulatedAdNetwork::addListener(AdKind kind, AdListener listener) {
    return listeners_.add(kind, std::move(listener));
}

void SimulatedAdNetwork::removeListener(AdListenerId id) {
    listeners_.remove(id);
}

bool SimulatedAdNetwork::closeShown() {
    if (!shown_) return false;
    // Copied because the journal line and the event still need these fields after shown_ is
    // cleared.
    const Shown shown = *shown_;
    shown_.reset();
    write("closed", shown.kind, shown.unitId);
    events_.push_back(
        QueuedEvent{EventType::Closed, AdRef{shown.kind, shown.id, shown.unitId}, {}, {}});
    return true;
}

bool SimulatedAdNetwork::finishRewarded() {
    if (!shown_ || shown_->kind != AdKind::Rewarded) return false;
    journal_.write("adnet rewarded " + amountText(reward_.amount) + " " + reward_.type);
    // Queued before closeShown() queues Closed, so the reward is delivered first. The event
    // carries its own copy of the reward, which a later setReward() does not alter.
    events_.push_back(
        QueuedEvent{EventType::Rewarded, AdRef{AdKind::Rewarded, 0, shown_->unitId}, {}, reward_});
    return closeShown();
}

std::optional<ScreenAd> SimulatedAdNetwork::fullScreenAd() const {
    if (!shown_) return std::nullopt;
    // A 15 s video shown at 10 has 6.5 s left when the clock stands at 18.5.
    const double left = shown_->endsAt > 0 ? std::max(0.0, shown_->endsAt - now_) : 0;
    return ScreenAd{shown_->kind,
                    shown_->unitId,
                    AdSize{0, 0},
                    AdPosition::Center,
                    caption(shown_->kind, shown_->unitId),
                    left};
}

std::vector<ScreenAd> SimulatedAdNetwork::onScreen() const {
    std::vector<ScreenAd> out;
    // The map is sorted by id and ids rise with each creation, which yields creation order.
    for (const auto& [id, banner] : banners_) {
        if (banner.visible && banner.loaded) {
            out.push_back(ScreenAd{AdKind::Banner, banner.unitId, banner.size, banner.position,
                                   caption(AdKind::Banner, banner.unitId), 0});
        }
    }
    if (auto full = fullScreenAd()) out.push_back(std::move(*full));
    return out;
}

std::size_t SimulatedAdNetwork::pendingLoads() const {
    return static_cast<std::size_t>(
        std::count_if(loads_.begin(), loads_.end(), [this](const PendingLoad& l) {
            // loads_ keeps replaced and orphaned loads until they fall due, so its size would
            // count too many; two quick loads of one slot count as one here.
            const Slot* slot = find(l.kind, l.id);
            return slot && slot->loadSerial == l.serial;
        }));
}

// A load whose slot is gone or has been loaded again ends silently, with no journal line and no
// event.
void SimulatedAdNetwork::endLoad(const PendingLoad& load) {
    Slot* slot = find(load.kind, load.id);
    if (!slot || slot->loadSerial != load.serial) return;  // destroyed or replaced since
    slot->loadSerial = 0;
    slot->loaded = load.fill;
    write(load.fill ? "loaded" : "failed", load.kind, slot->unitId);
    events_.push_back(QueuedEvent{load.fill ? EventType::Loaded : EventType::Failed,
                                  AdRef{load.kind, load.id, slot->unitId},
                                  load.fill ? std::string() : std::string("no fill"),
                                  {}});
}

void SimulatedAdNetwork::deliver(const QueuedEvent& event) {
    listeners_.forEach(event.ref.kind, [&event](const AdListener& hooks) {
        // A listener may leave hooks unset, so each is tested before its call.
        switch (event.type) {
            case EventType::Loaded:
                if (hooks.onLoaded) hooks.onLoaded(event.ref);
                break;
            case EventType::Failed:
                if (hooks.onFailed) hooks.onFailed(event.ref, event.error);
                break;
            case EventType::Opened:
                if (hooks.onOpened) hooks.onOpened(event.ref);
                break;
            case EventType::Closed:
                if (hooks.onClosed) hooks.onClosed(event.ref);
                break;
            case EventType::Rewarded:
                if (hooks.onRewarded) hooks.onRewarded(event.ref, event.reward);
                break;
        }
    });
}

void SimulatedAdNetwork::update(double realTimeSeconds) {
    // A time that steps back is ignored: 10 followed by 9 leaves the clock at 10.
    now_ = std::max(now_, realTimeSeconds);

    // A video with a length that has played to its end pays, then closes.
    if (shown_ && shown_->endsAt > 0 && shown_->endsAt <= now_ + kTimeSlack) finishRewarded();

    // Due loads end in the order of their due times (sent order among equals): a latency
    // lowered in between lets a later load overtake an earlier one, as on a real network.
    std::vector<PendingLoad> due;
    std::erase_if(loads_, [&](const PendingLoad& l) {
        if (l.due > now_ + kTimeSlack) return false;
        due.push_back(l);
        return true;
    });
    // A load sent at 1.0 with latency 2 is due at 3.0, one sent at 2.0 with latency 0.5 at 2.5; an
    // update at 3.5 ends the second one first.
    std::stable_sort(due.begin(), due.end(),
                     [](const PendingLoad& a, const PendingLoad& b) { return a.due < b.due; });
    for (const PendingLoad& load : due) endLoad(load);

    // Callbacks may call the network; what they cause is queued for the next update.
    std::vector<QueuedEvent> events;
    // The swap leaves events_ empty before the walk, so a hook that shows or closes an ad appends
    // there and not to the vector being iterated.
    events.swap(events_);
    for (const QueuedEvent& event : events) deliver(event);
}

}  // namespace triform
