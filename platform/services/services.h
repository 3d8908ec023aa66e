#pragma once
// The outside services the game reaches, owned in one place. The frame loop calls update()
// once per frame with the real time; the game holds plain references to the members for as
// long as the bundle lives.

#include <filesystem>
#include <memory>

#include "platform/base/journal.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/file_remote_config.h"
#include "platform/services/link_opener.h"
#include "platform/services/recording_link_opener.h"
#include "platform/services/remote_config.h"
#include "platform/services/simulated_ad_network.h"

namespace triform {

struct Services {
    /// File names inside the data folder used by the headless defaults.
    static constexpr const char* kAnalyticsFile = "analytics.jsonl";
    static constexpr const char* kRemoteConfigFile = "remote_config.json";

    std::unique_ptr<AdNetwork> adNetwork;
    std::unique_ptr<Analytics> analytics;
    std::unique_ptr<RemoteConfig> remoteConfig;
    std::unique_ptr<LinkOpener> links;

    /// The embedded defaults that need nothing installed: SimulatedAdNetwork, FileAnalytics
    /// on dataFolder/analytics.jsonl, FileRemoteConfig on dataFolder/remote_config.json,
    /// RecordingLinkOpener. `journal` must outlive the bundle.
    static Services headless(const std::filesystem::path& dataFolder, Journal& journal);

    /// Once per frame, real time in seconds: the ad network, then the remote configuration.
    void update(double realTimeSeconds);

    /// The embedded default in place, for its controls; nullptr when another implementation
    /// is installed. Valid until that member is replaced.
    SimulatedAdNetwork* simulatedAdNetwork() const;
    FileRemoteConfig* fileRemoteConfig() const;
    RecordingLinkOpener* recordingLinks() const;
};

}  // namespace triform
