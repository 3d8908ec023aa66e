/*
 * Builds the bundle of headless services and passes each frame's time to the ad network, then to
 * the remote configuration. The typed accessors use dynamic_cast, so they give null both for an
 * empty member and for another implementation.
 */
#include "platform/services/services.h"

#include "platform/services/file_analytics.h"

namespace triform {

Services Services::headless(const std::filesystem::path& dataFolder, Journal& journal) {
    Services s;
    s.adNetwork = std::make_unique<SimulatedAdNetwork>(journal);
    s.analytics = std::make_unique<FileAnalytics>(dataFolder / kAnalyticsFile, journal);
    s.remoteConfig = std::make_unique<FileRemoteConfig>(dataFolder / kRemoteConfigFile, journal);
    s.links = std::make_unique<RecordingLinkOpener>(journal);
    return s;
}

void Services::update(double realTimeSeconds) {
    // An empty member is skipped, so a bundle that was filled in only partly can still be updated.
    if (adNetwork) adNetwork->update(realTimeSeconds);
    if (remoteConfig) remoteConfig->update(realTimeSeconds);
}

SimulatedAdNetwork* Services::simulatedAdNetwork() const {
    return dynamic_cast<SimulatedAdNetwork*>(adNetwork.get());
}

FileRemoteConfig* Services::fileRemoteConfig() const {
    return dynamic_cast<FileRemoteConfig*>(remoteConfig.get());
}

RecordingLinkOpener* Services::recordingLinks() const {
    return dynamic_cast<RecordingLinkOpener*>(links.get());
}

}  // namespace triform
