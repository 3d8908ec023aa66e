// The analytics door: events reach the world's analytics backend (journal and file), and a
// world without outside services still shows them in the journal.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/analytics_service.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

TEST(AnalyticsService, TheLevelStartEventCarriesTheServicesOwnName) {
    test::GameTestWorld w;
    AnalyticsService::logEvent(w.world(), std::string(AnalyticsService::levelStartEventName) + "4");
    AnalyticsService::logEvent(w.world(), "level_complete4");
    EXPECT_EQ(AnalyticsService::levelStartEventName, "level_start");
    EXPECT_EQ(w.count("analytics level_start4"), 1);
    EXPECT_EQ(w.count("analytics level_complete4"), 1);
    EXPECT_LT(w.indexOf("analytics level_start4"), w.indexOf("analytics level_complete4"));

    // The backend keeps them, in order, in its file.
    std::ifstream in(w.folder() / Services::kAnalyticsFile);
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_NE(first.find("\"event\":\"level_start4\""), std::string::npos) << first;
    EXPECT_NE(second.find("\"event\":\"level_complete4\""), std::string::npos) << second;
}

TEST(AnalyticsService, AWorldWithoutServicesStillJournalsTheEvent) {
    World world;
    AnalyticsService::logEvent(world, "level_fail7");
    ASSERT_EQ(world.journal().size(), 1u);
    EXPECT_EQ(world.journal().lines()[0], "analytics level_fail7");
}

}  // namespace
}  // namespace triform
