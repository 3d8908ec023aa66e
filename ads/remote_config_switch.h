#pragma once
// RemoteConfigSwitch: when its scene starts, asks the remote configuration service whether it
// can run, registers the remote defaults ("GameEasy" false, "ShowAdsIOS" false,
// "ShowAdsAndroid" true), fetches with a cache expiry of zero and, after a successful fetch,
// activates the values and stores "ShowAdsAndroid" as the stored integer "RemoteConfigCheck"
// (1 true, 0 false): the switch AdService reads before every banner and interstitial call.
// A failed, throttled, pending or cancelled fetch, or a service that cannot run, leaves the
// stored value as it was.
//
// Log lines, in order of the steps: "RemoteConfig configured and ready!", "Fetching data...",
// then one of "Fetch canceled." / "Fetch encountered an error." / "Fetch completed
// successfully!", then by the last fetch status "Remote data loaded and ready (last fetch time
// T)." / "Fetch throttled until T" / "Fetch failed for unknown reason" / "Latest Fetch call
// still pending.", and after a success "Current Data:". Times T are seconds on the service's
// clock with two decimals. A service that cannot run is one error line naming the status.
//
// Decisions of ours:
// - The consent scene carries it, on a persistent object of its own: it is the one scene every
//   run starts with, and a persistent object lets the fetch complete even when the consent
//   scene passes straight through on later runs (its answer may arrive in the menu). The fetch
//   runs once per run.
// - After "Current Data:" it also logs "ShowAdsAndroid: true" / "... false", the value read.
// - Answers that arrive after its object is gone are dropped.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"
#include "platform/services/remote_config.h"

namespace triform {

class RemoteConfigSwitch : public Component {
public:
    /// Asks the service whether it can run; the rest follows its answer.
    void onStart() override;

    /// Registers the remote defaults, logs that it is ready and fetches.
    void InitializeRemoteConfig();
    /// Logs "Fetching data..." and fetches with cache expiry zero; FetchComplete follows.
    void FetchDataAsync();
    /// Writes one of the fixed log lines ("log TEXT" in the journal).
    void DebugLog(const std::string& text);

    static void reflect(ClassBuilder<RemoteConfigSwitch>& c);

private:
    /// The end of the fetch task: logs how it ended, then acts on the last fetch status.
    void FetchComplete(FetchOutcome outcome);
    /// Logs "Current Data:" and stores "ShowAdsAndroid" as "RemoteConfigCheck".
    void DisplayData();
    /// The world's remote configuration service, or nullptr (logged) when it has none.
    RemoteConfig* service();
};

}  // namespace triform
