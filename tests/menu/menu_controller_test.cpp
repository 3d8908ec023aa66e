// The menu controller's engine-facing rules: which controller the static `instance` names
// across menu scenes, the one rewarded-video handler it keeps registered through enables,
// disables and scene changes, the start sequence's engine settings, and a level list shorter
// than the open count.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_service.h"
#include "ads/ads_classes.h"
#include "audio/audio_classes.h"
#include "core/core_classes.h"
#include "core/stored_keys.h"
#include "menu/menu_classes.h"
#include "menu/menus_script_handler.h"
#include "platform/engine_classes.h"
#include "platform/ui/button.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

class MenuController : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerEngineClasses();
        registerCoreClasses();
        registerAudioClasses();
        registerAdsClasses();
        registerMenuClasses();
    }

    void SetUp() override {
        // A menu scene with `controllers` controllers, and a scene without any.
        w.scenes().add("Main_Menu", [this](World& world) {
            world.createObject("AdService").addComponent<AdService>();
            for (int i = 0; i < controllers; ++i)
                made.push_back(&world.createObject("Menu" + std::to_string(i))
                                    .addComponent<Menus_Script_Handler>());
        });
        w.scenes().add("GamePlay", [](World& world) { world.createObject("Level"); });
    }

    std::size_t handlers() const { return AdService::onRewardedComplete.count(); }

    test::GameTestWorld w;
    int controllers = 1;
    std::vector<Menus_Script_Handler*> made;
};

TEST_F(MenuController, InstanceIsTheLiveControllerOfTheLatestMenuScene) {
    controllers = 2;
    w.loadScene("Main_Menu");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Menus_Script_Handler::instance.get(), made[0]);  // a later one leaves it alone

    w.loadScene("GamePlay");
    EXPECT_EQ(Menus_Script_Handler::instance.get(), nullptr);  // gone with its scene

    made.clear();
    controllers = 1;
    w.loadScene("Main_Menu");
    EXPECT_EQ(Menus_Script_Handler::instance.get(), made[0]);
}

TEST_F(MenuController, OneHandlerFollowsEnableAndDisableAndSceneChanges) {
    w.loadScene("Main_Menu");
    EXPECT_EQ(handlers(), 1u);
    made[0]->setEnabled(false);
    EXPECT_EQ(handlers(), 0u);
    made[0]->setEnabled(true);
    made[0]->object().setActive(false);
    EXPECT_EQ(handlers(), 0u);
    made[0]->object().setActive(true);
    EXPECT_EQ(handlers(), 1u);

    for (int visit = 0; visit < 3; ++visit) {
        w.loadScene("GamePlay");
        EXPECT_EQ(handlers(), 0u);
        w.loadScene("Main_Menu");
        EXPECT_EQ(handlers(), 1u);
    }
    // One payout, paid once.
    AdService::clickvalue = 300;
    AdService::onRewardedComplete.raise();
    EXPECT_EQ(w.prefs().getInt(kXpKey, kXpDefault), 300);
}

TEST_F(MenuController, StartSetsSpeedFrameRateAndTheMenuLevels) {
    // The start raises the open levels to 3 and never lowers the player's progress.
    const struct { int stored, after; } cases[] = {{9, 9}, {3, 3}, {1, 3}, {-2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        w.world().time().setTimeScale(0.0f);
        w.prefs().setInt(kUnlockLevelKey, c.stored);
        w.loadScene("Main_Menu");
        EXPECT_EQ(w.world().time().timeScale(), 1.0f);
        EXPECT_EQ(w.world().time().targetFrameRate(), 100);
        EXPECT_EQ(w.prefs().getInt(kUnlockLevelKey, kUnlockLevelDefault), c.after);
    }
}

TEST_F(MenuController, AShortLevelListOpensWhatItHas) {
    w.loadScene("Main_Menu");
    Menus_Script_Handler& menu = *made[0];
    World& world = w.world();
    // Level 1: a button with both locked-look children; level 2: no button, one child; level 3
    // missing from the list altogether.
    SceneObject& one = world.createObject("Level1");
    auto& button = one.addComponent<Button>();
    button.interactable = false;
    SceneObject& lockA = world.createObject("Lock", &one);
    SceneObject& lockB = world.createObject("Shade", &one);
    SceneObject& two = world.createObject("Level2");
    SceneObject& lockC = world.createObject("Lock", &two);
    menu.level = {&one, &two};
    w.prefs().setInt(kUnlockLevelKey, 3);
    w.mark();

    menu.levelCheck();

    EXPECT_EQ(menu.playerPrefUnlockValue, 3);
    EXPECT_TRUE(button.interactable);
    EXPECT_FALSE(lockA.activeSelf());
    EXPECT_FALSE(lockB.activeSelf());
    EXPECT_FALSE(lockC.activeSelf());
    EXPECT_EQ(w.count("log dfhfhfjhncvnfj"), 5);  // two before the loop, one per open level
}

}  // namespace
}  // namespace triform
