/*
 * Checks the headless services as one set: the config and analytics files live in the given
 * folder, and one update call per step moves both the config fetch and the ad load forward.
 */
#include "platform/services/services.h"

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace triform {
namespace {

TEST(Services, HeadlessDefaultsLiveInTheDataFolderAndOneUpdateDrivesThem) {
    test::TempFolder dir;
    Journal journal;
    Services services = Services::headless(dir.path(), journal);
    SimulatedAdNetwork* ads = services.simulatedAdNetwork();
    FileRemoteConfig* remote = services.fileRemoteConfig();
    ASSERT_NE(ads, nullptr);
    ASSERT_NE(remote, nullptr);
    ASSERT_NE(services.recordingLinks(), nullptr);
    EXPECT_EQ(remote->file(), dir / Services::kRemoteConfigFile);

    test::TempFolder::write(remote->file(), R"({"ShowAdsAndroid": false})");
    services.remoteConfig->setDefaults({{"ShowAdsAndroid", true}});
    bool fetched = false;
    services.remoteConfig->fetch(0,
                                 [&](FetchOutcome o) { fetched = o == FetchOutcome::Completed; });
    services.adNetwork->loadRewarded("vid", AdTargeting::Personalised);
    // The first step completes the fetch but leaves the video in flight, because the network's
    // default latency is 0.2 s; the step to 0.2 ends the load.
    services.update(0.1);
    EXPECT_TRUE(fetched);
    EXPECT_FALSE(ads->isRewardedLoaded());
    services.update(0.2);
    EXPECT_TRUE(services.adNetwork->isRewardedLoaded());

    services.analytics->logEvent("level_start1");
    EXPECT_TRUE(std::filesystem::exists(dir / Services::kAnalyticsFile));
    services.links->open("https://example.com");
    EXPECT_EQ(services.recordingLinks()->opened().size(), 1u);

    // The accessor follows the current links member, so it turns null once that member is reset.
    services.links.reset();
    EXPECT_EQ(services.recordingLinks(), nullptr);
}

}  // namespace
}  // namespace triform
