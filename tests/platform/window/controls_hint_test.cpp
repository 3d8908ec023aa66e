// The controls hint lists the keys of the form on screen: the car's, the robot's and the
// dinosaur's, on the shipped gameplay scene, headless.

#include "platform/window/controls_hint.h"

#include <gtest/gtest.h>

#include <string>

#include "app/game_app.h"
#include "core/game_constatns.h"
#include "tests/support/press_button.h"
#include "tests/support/temp_folder.h"

namespace triform {
namespace {

struct Level {
    test::TempFolder data;
    std::unique_ptr<GameApp> app;

    explicit Level(int number) {
        GameAppOptions options;
        options.scenesDir = TRIFORM_SCENES_DIR;
        options.dataDir = data.path();
        app = std::make_unique<GameApp>(options);
        GameConstatns::currentLevelNumber = number;
        app->world().loadScene("GamePlay");
        seconds(0.1);
    }
    void seconds(double s) {
        for (double t = 0; t < s; t += 1.0 / 60) app->runFrame(1.0 / 60);
    }
    std::string hint() { return ControlsHint::text(ControlsHint::onScreen(app->world())); }
};

TEST(ControlsHint, ListsTheKeysOfTheFormOnScreen) {
    Level level(1);
    EXPECT_EQ(level.hint(),
              "W / Up: accelerate    S / Down: reverse    A D / Left Right: steer    Space: "
              "handbrake\nB: brake    E / Tab: switch form    Esc: pause    F11: fullscreen");

    test::pressButton(level.app->world(), "/Canvas/SwapButton");
    level.seconds(1.5);
    EXPECT_EQ(level.hint(),
              "W / Up: walk    S / Down: walk back    A D / Left Right: turn    Space: jump\nJ: "
              "fire    E / Tab: switch form    Esc: pause    F11: fullscreen");

    test::pressButton(level.app->world(), "/Canvas/SwapButton");
    level.seconds(1.5);
    const std::string dino = level.hint();
    EXPECT_NE(dino.find("J: bite"), std::string::npos) << dino;
    EXPECT_EQ(dino.find("fire"), std::string::npos) << dino;
    EXPECT_EQ(dino.find("accelerate"), std::string::npos) << dino;
}

TEST(ControlsHint, NamesOnlyTheControlsALevelShows) {
    Level truck(5);  // the truck, with no switch button
    const std::string hint = truck.hint();
    EXPECT_NE(hint.find("W / Up: accelerate"), std::string::npos) << hint;
    EXPECT_EQ(hint.find("switch form"), std::string::npos) << hint;

    Level onFoot(2);
    EXPECT_NE(onFoot.hint().find("J: fire"), std::string::npos) << onFoot.hint();
}

TEST(ControlsHint, NothingWithoutControls) {
    EXPECT_EQ(ControlsHint::text(0), "");
    Level menu(1);
    menu.app->world().loadScene("Main_Menu");
    menu.seconds(0.1);
    EXPECT_EQ(ControlsHint::onScreen(menu.app->world()), 0u);
}

}  // namespace
}  // namespace triform
