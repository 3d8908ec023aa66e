// Pointers on the UI of a small scene: what a press hits, the order of the calls a tap makes,
// several fingers at once, greyed-out buttons, backdrops that swallow presses, sliders and
// links.

#include "platform/window/pointer_router.h"

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "app/scenario/scenario_probe.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/slider.h"

namespace triform {
namespace {

class PointerRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ScenarioProbe::registerClass();
        GameApp::registerClasses();
        probe_ = &world_.createObject("Probe").addComponent<ScenarioProbe>();
        canvas_ = &world_.createObject("Canvas");
        router_.setMapping(CanvasMapping(1920, 1080));  // one window pixel per canvas unit
    }
    /// A widget at canvas centre (x, y), 200 x 100, with an image and optionally a button.
    SceneObject& widget(const char* name, float x, float y, SceneObject* parent = nullptr) {
        SceneObject& o = world_.createObject(name, parent ? parent : canvas_);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0, 0};
        rt.position = {x, y, 0};
        rt.size = {200, 100, 0};
        o.addComponent<Image>();
        return o;
    }
    Button& button(const char* name, float x, float y) {
        Button& b = widget(name, x, y).addComponent<Button>();
        const std::string tag = name;
        b.onPointerDown.push_back({AnyRef(probe_), "say", Value(tag + "-down")});
        b.onPointerUp.push_back({AnyRef(probe_), "say", Value(tag + "-up")});
        b.onClick.push_back({AnyRef(probe_), "say", Value(tag + "-click")});
        return b;
    }
    /// The probe's said lines since the last call, in order.
    std::vector<std::string> said() {
        std::vector<std::string> out;
        for (const std::string& line : world_.journal().lines())
            if (line.rfind("log probe say ", 0) == 0) out.push_back(line.substr(14));
        world_.journal().clear();
        return out;
    }
    // Canvas y is up, window y is down: a canvas point (x, y) is window pixel (x, 1080 - y).
    void down(std::int64_t id, float x, float y) { router_.down(world_, id, x, 1080 - y); }
    void up(std::int64_t id, float x, float y) { router_.up(world_, id, x, 1080 - y); }

    World world_;
    ScenarioProbe* probe_ = nullptr;
    SceneObject* canvas_ = nullptr;
    PointerRouter router_;
};

using Lines = std::vector<std::string>;

TEST_F(PointerRouterTest, ATapMakesDownUpAndClickLikeTheRunnersTap) {
    button("Go", 500, 500);
    down(1, 520, 510);
    EXPECT_EQ(said(), Lines{"Go-down"});
    up(1, 520, 510);
    EXPECT_EQ(said(), (Lines{"Go-up", "Go-click"}));
}

TEST_F(PointerRouterTest, ReleasingOffTheButtonLetsGoWithoutAClick) {
    button("Go", 500, 500);
    down(1, 500, 500);
    up(1, 900, 900);
    EXPECT_EQ(said(), (Lines{"Go-down", "Go-up"}));
}

TEST_F(PointerRouterTest, TwoFingersHoldTwoControlsAtOnce) {
    button("Gas", 1500, 200);
    button("Left", 200, 200);
    down(1, 1500, 200);
    down(2, 200, 200);
    EXPECT_EQ(router_.held(), 2u);
    up(2, 200, 200);
    EXPECT_EQ(said(), (Lines{"Gas-down", "Left-down", "Left-up", "Left-click"}));
    up(1, 1500, 200);
    EXPECT_EQ(said(), (Lines{"Gas-up", "Gas-click"}));
}

TEST_F(PointerRouterTest, TheTopmostWidgetTakesThePressAndBackdropsSwallowIt) {
    Button& under = button("Under", 500, 500);
    (void)under;
    // A dialogue's backdrop over it: an image with no control.
    widget("Backdrop", 500, 500);
    down(1, 500, 500);
    up(1, 500, 500);
    EXPECT_TRUE(said().empty());
    // An image inside a button (the brake's pictures) presses that button.
    Button& brake = button("Brake", 1000, 500);
    widget("Picture", 100, 50, &brake.object());  // anchored at the button's lower-left corner
    down(1, 1000, 500);
    EXPECT_EQ(said(), Lines{"Brake-down"});
    up(1, 1000, 500);
    said();
    // A notice that only informs lets the press through to the control under it.
    button("Level", 1500, 500);
    widget("Notice", 1500, 500).getComponent<Image>()->raycastTarget = false;
    down(1, 1500, 500);
    EXPECT_EQ(said(), Lines{"Level-down"});
}

TEST_F(PointerRouterTest, AGreyedOutOrHiddenButtonCallsNothing) {
    button("Locked", 500, 500).interactable = false;
    button("Hidden", 900, 500).object().setActive(false);
    for (float x : {500.0f, 900.0f}) {
        down(1, x, 500);
        up(1, x, 500);
    }
    EXPECT_TRUE(said().empty());
}

TEST_F(PointerRouterTest, LiftingAllLetsGoWithoutClicking) {
    button("Gas", 500, 500);
    down(7, 500, 500);
    router_.liftAll();
    EXPECT_EQ(said(), (Lines{"Gas-down", "Gas-up"}));
    EXPECT_EQ(router_.held(), 0u);
}

TEST_F(PointerRouterTest, ASliderFollowsThePointerAlongItsLength) {
    SceneObject& o = widget("Volume", 500, 500);  // x from 400 to 600
    auto& s = o.addComponent<Slider>();
    s.onValueChanged.push_back({AnyRef(probe_), "setLevel", {}});
    down(1, 450, 500);
    EXPECT_NEAR(s.value, 0.25f, 1e-4f);
    router_.move(world_, 1, 700, 1080 - 500);  // beyond the end: the maximum
    EXPECT_NEAR(s.value, 1.0f, 1e-4f);
    EXPECT_NEAR(probe_->level, 1.0f, 1e-4f);
    up(1, 700, 500);
}

TEST_F(PointerRouterTest, AReleaseOnALinkRegionClicksThatLink) {
    SceneObject& o = world_.createObject("Links", canvas_);
    auto& label = o.addComponent<RichText>();
    label.text = "Read the <link=\"terms\">terms</link>.";
    label.onLinkClicked.push_back({AnyRef(probe_), "say", {}});
    router_.setLinkRegions({{Ref<RichText>(&label), "terms", {100, 100, 80, 30}}});
    down(1, 120, 110);
    up(1, 120, 110);
    down(1, 300, 110);
    up(1, 300, 110);
    EXPECT_EQ(said(), Lines{"terms"});
}

}  // namespace
}  // namespace triform
