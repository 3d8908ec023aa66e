/*
 * Runs a chain of asynchronous steps that ends in one stored integer. onStart checks availability,
 * InitializeRemoteConfig sets defaults, FetchDataAsync fetches, and FetchComplete decides whether
 * DisplayData may store the flag. Each step looks the service up again and stops when there is
 * none.
 */
#include "ads/remote_config_switch.h"

#include "platform/scene/registry.h"

#include <iomanip>
#include <map>
#include <sstream>

#include "core/stored_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/services_system.h"
#include "platform/scene/world.h"

namespace triform {

namespace {

constexpr const char* kShowAdsAndroid = "ShowAdsAndroid";

// Seconds on the service's clock as "12.50".
std::string timeText(double seconds) {
    // std::fixed makes the precision count decimals; without it 1234.5 would come out as "1.2e+03"
    // instead of "1234.50".
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << seconds;
    return out.str();
}

}  // namespace

// Both a world without Services and Services without a remote configuration give nullptr, with one
// error line logged here, so callers just return.
RemoteConfig* RemoteConfigSwitch::service() {
    Services* services = servicesOf(world());
    RemoteConfig* remote = services ? services->remoteConfig.get() : nullptr;
    if (!remote) world().logError("RemoteConfigSwitch: this world has no remote configuration");
    return remote;
}

void RemoteConfigSwitch::DebugLog(const std::string& text) {
    world().log(text);
}

void RemoteConfigSwitch::onStart() {
    RemoteConfig* remote = service();
    if (!remote) return;
    // The callback holds a Ref instead of a bare this, because the answer can arrive after the
    // component is gone; get() then gives null and the answer is dropped.
    const Ref<RemoteConfigSwitch> self(this);
    remote->checkAvailability([self](RemoteAvailability status) {
        RemoteConfigSwitch* s = self.get();
        if (!s) return;
        if (status == RemoteAvailability::Available) {
            s->InitializeRemoteConfig();
        } else {
            s->world().logError("Could not resolve all remote config dependencies: Unavailable");
        }
    });
}

void RemoteConfigSwitch::InitializeRemoteConfig() {
    RemoteConfig* remote = service();
    if (!remote) return;
    // The defaults go in before the fetch starts, so ShowAdsAndroid has a value, true, even when
    // the fetched data doesn't contain it.
    remote->setDefaults({{"GameEasy", false}, {"ShowAdsIOS", false}, {kShowAdsAndroid, true}});
    DebugLog("RemoteConfig configured and ready!");
    FetchDataAsync();
}

void RemoteConfigSwitch::FetchDataAsync() {
    RemoteConfig* remote = service();
    if (!remote) return;
    DebugLog("Fetching data...");
    const Ref<RemoteConfigSwitch> self(this);
    // The first argument is the cache expiry: zero asks for fresh values rather than ones cached
    // by an earlier fetch.
    remote->fetch(0, [self](FetchOutcome outcome) {
        if (RemoteConfigSwitch* s = self.get()) s->FetchComplete(outcome);
    });
}

void RemoteConfigSwitch::FetchComplete(FetchOutcome outcome) {
    // The outcome only selects a log line; what happens next depends on lastFetchStatus below, so
    // a cancelled or failed outcome doesn't return early.
    switch (outcome) {
        case FetchOutcome::Cancelled:
            DebugLog("Fetch canceled.");
            break;
        case FetchOutcome::Failed:
            DebugLog("Fetch encountered an error.");
            break;
        case FetchOutcome::Completed:
            DebugLog("Fetch completed successfully!");
            break;
    }
    RemoteConfig* remote = service();
    if (!remote) return;
    switch (remote->lastFetchStatus()) {
        case FetchStatus::Success:
            // Activation has to come before DisplayData, which reads the value through getBool and
            // should see the fetched one.
            remote->activate({});
            DebugLog("Remote data loaded and ready (last fetch time " +
                     timeText(remote->lastFetchTime()) + ").");
            DisplayData();
            break;
        case FetchStatus::Failure:
            // The throttle end time is read only for this failure kind; other failures get the
            // general message.
            if (remote->lastFetchFailure() == FetchFailure::Throttled)
                DebugLog("Fetch throttled until " + timeText(remote->throttledUntil()));
            else
                DebugLog("Fetch failed for unknown reason");
            break;
        case FetchStatus::Pending:
            DebugLog("Latest Fetch call still pending.");
            break;
        case FetchStatus::None:
            break;
    }
}

// Called only from the success branch, which is what keeps the stored flag untouched after any
// other fetch status.
void RemoteConfigSwitch::DisplayData() {
    RemoteConfig* remote = service();
    if (!remote) return;
    DebugLog("Current Data:");
    const bool show = remote->getBool(kShowAdsAndroid);
    DebugLog(std::string(kShowAdsAndroid) + ": " + (show ? "true" : "false"));
    // The preference is an integer, so true becomes 1 and false 0.
    world().prefs().setInt(kRemoteConfigCheckKey, show ? 1 : 0);
}

void RemoteConfigSwitch::reflect(ClassBuilder<RemoteConfigSwitch>& c) {
    c.method("InitializeRemoteConfig", &RemoteConfigSwitch::InitializeRemoteConfig)
        .method("FetchDataAsync", &RemoteConfigSwitch::FetchDataAsync)
        .method("DebugLog", &RemoteConfigSwitch::DebugLog);
}

}  // namespace triform
