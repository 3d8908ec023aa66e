// The controls hint lists the keys of the form on screen: the car's, the robot's and the
// dinosaur's, on the shipped gameplay scene, headless.

#include "platform/window/controls_hint.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/headless_level.h"
#include "tests/support/press_button.h"

namespace triform {
namespace {

struct Level : test::HeadlessLevel {
    using HeadlessLevel::HeadlessLevel;
    std::string hint() { return ControlsHint::text(ControlsHint::onScreen(world())); }
};

TEST(ControlsHint, ListsTheKeysOfTheFormOnScreen) {
    Level level(1);
    EXPECT_EQ(level.hint(),
              "W / Up: accelerate    S / Down: reverse    A D / Left Right: steer    Space: "
              "handbrake\nB: brake    E / Tab: switch form    Esc: pause    F11: fullscreen");

    test::pressButton(level.world(), "/Canvas/SwapButton");
    level.seconds(1.5);
    EXPECT_EQ(level.hint(),
              "W / Up: walk    S / Down: walk back    A D / Left Right: turn    Space: jump\nJ: "
              "fire    E / Tab: switch form    Esc: pause    F11: fullscreen");

    test::pressButton(level.world(), "/Canvas/SwapButton");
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

TEST(ControlsHint, ShowsOncePerFormOnceItsControlsHaveSettled) {
    Level level(1);
    ControlsHint hint;
    World& w = level.world();
    // Real seconds in steps of frames, the hint as the window would read it at the end.
    const auto run = [&](double s) {
        std::string last;
        for (double t = 0; t < s; t += 1.0 / 60) {
            level.app->runFrame(1.0 / 60);
            last = hint.update(w, 1.0 / 60);
        }
        return last;
    };
    EXPECT_EQ(run(1.0), "") << "not before the controls have stood a moment";
    EXPECT_NE(run(1.0).find("accelerate"), std::string::npos);
    EXPECT_FALSE(hint.takeNewlySeen());
    EXPECT_EQ(run(ControlsHint::kShowSeconds), "") << "shown its time";
    EXPECT_TRUE(hint.takeNewlySeen());
    EXPECT_FALSE(hint.takeNewlySeen());

    // The switch to robot: nothing for the moment between the forms, then the robot's keys.
    test::pressButton(w, "/Canvas/SwapButton");
    std::string between;
    for (double t = 0; t < 1.3; t += 1.0 / 60) between += run(1.0 / 60);
    EXPECT_EQ(between, "");
    EXPECT_NE(run(2.0).find("J: fire"), std::string::npos);

    // Through the dinosaur back to the car before the robot's time is up: the car's set is
    // seen, so nothing shows; the robot's is not seen yet.
    test::pressButton(w, "/Canvas/SwapButton");
    run(1.5);
    test::pressButton(w, "/Canvas/SwapButton");
    EXPECT_EQ(run(3.0), "");
    ASSERT_EQ(hint.seen().size(), 1u);
    EXPECT_EQ(ControlsHint(hint.seen()).seen(), hint.seen());
}

TEST(ControlsHint, NothingWithoutControls) {
    EXPECT_EQ(ControlsHint::text(0), "");
    Level menu(1);
    menu.world().loadScene("Main_Menu");
    menu.seconds(0.1);
    EXPECT_EQ(ControlsHint::onScreen(menu.world()), 0u);
}

}  // namespace
}  // namespace triform
