// The application reads its remote configuration from the https server the settings name, and
// from the data folder's file when they name none.

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "platform/services/file_remote_config.h"
#include "tests/support/temp_folder.h"

namespace triform {
namespace {

TEST(GameAppRemoteServer, TheSettingsPickTheServer) {
    const struct {
        const char* settings;
        const char* address;  // expected; "" for the file
    } cases[] = {
        {R"({"remoteConfig": {"address": "https://config.test/triform.json", "timeoutSeconds": 3}})",
         "https://config.test/triform.json"},
        {R"({"remoteConfig": {"address": "http://config.test/triform.json"}})", ""},
        {"{}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        test::TempFolder scenes;
        test::TempFolder data;
        test::TempFolder::write(scenes / "settings.json", c.settings);
        GameAppOptions options;
        options.scenesDir = scenes.path();
        options.dataDir = data.path();
        GameApp app(options);
        FileRemoteConfig* remote = app.services().fileRemoteConfig();
        ASSERT_NE(remote, nullptr);
        EXPECT_EQ(remote->httpsServer().address, c.address);
        if (*c.address) {
            EXPECT_DOUBLE_EQ(remote->httpsServer().timeoutSeconds, 3);
        }
    }
}

}  // namespace
}  // namespace triform
