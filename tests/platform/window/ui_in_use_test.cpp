// What the UI of a small scene has in use, for banners to keep clear of: the controls a press
// reaches, the dialogue holding them, the links; not what a dialogue's backdrop covers, nor
// backgrounds and labels without a control.

#include "platform/window/ui_in_use.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "app/game_app.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/slider.h"

namespace triform {
namespace {

using Rect = RectTransform::Rect;

class UiInUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameApp::registerClasses();
        canvas_ = &world_.createObject("Canvas");
        router_.setMapping(CanvasMapping(1920, 1080));
    }
    /// An image at canvas centre (x, y), w x h, under `parent` (the canvas by default).
    SceneObject& image(const char* name, float x, float y, float w, float h,
                       SceneObject* parent = nullptr) {
        SceneObject& o = world_.createObject(name, parent ? parent : canvas_);
        auto& rt = o.addComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = {0, 0, 0};
        rt.position = {x, y, 0};
        rt.size = {w, h, 0};
        o.addComponent<Image>();
        return o;
    }
    SceneObject& button(const char* name, float x, float y, SceneObject* parent = nullptr) {
        SceneObject& o = image(name, x, y, 200, 100, parent);
        o.addComponent<Button>();
        return o;
    }
    /// The rectangles in use, in a fixed order.
    std::vector<Rect> inUse(const std::vector<LinkRegion>& links = {}) {
        std::vector<Rect> out;
        uiInUse(world_, router_, links, out);
        std::sort(out.begin(), out.end(), [](const Rect& a, const Rect& b) {
            return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
        });
        return out;
    }
    static Rect box(float x, float y, float w, float h) { return {x - w / 2, y - h / 2, w, h}; }
    static void expectRects(const std::vector<Rect>& got, std::vector<Rect> want) {
        std::sort(want.begin(), want.end(), [](const Rect& a, const Rect& b) {
            return std::tie(a.x, a.y, a.width, a.height) < std::tie(b.x, b.y, b.width, b.height);
        });
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].x, want[i].x) << i;
            EXPECT_FLOAT_EQ(got[i].y, want[i].y) << i;
            EXPECT_FLOAT_EQ(got[i].width, want[i].width) << i;
            EXPECT_FLOAT_EQ(got[i].height, want[i].height) << i;
        }
    }

    World world_;
    SceneObject* canvas_ = nullptr;
    PointerRouter router_;
};

TEST_F(UiInUseTest, ControlsCountAndBackgroundsAndLabelsDoNot) {
    image("Background", 960, 540, 1920, 1080);
    button("Left", 200, 200);
    SceneObject& slider = image("Volume", 960, 300, 600, 40);
    slider.addComponent<Slider>();
    image("Logo", 960, 900, 600, 200);
    expectRects(inUse(), {box(200, 200, 200, 100), box(960, 300, 600, 40)});
}

TEST_F(UiInUseTest, ADialogueCountsWithItsButtonsAndHidesTheControlsUnderItsBackdrop) {
    button("Left", 200, 200);
    button("Pause", 1800, 1000);
    SceneObject& dialogue = image("Dialogue", 960, 540, 800, 600);
    image("Backdrop", 400, 300, 8000, 4000, &dialogue);  // dims the screen, holds no control
    button("Resume", 250, 100, &dialogue);               // (dialogue-local: its lower-left at 0)
    button("Home", 550, 100, &dialogue);
    const Rect d = box(960, 540, 800, 600);
    expectRects(inUse(),
                {d, box(d.x + 250, d.y + 100, 200, 100), box(d.x + 550, d.y + 100, 200, 100)});
    dialogue.setActive(false);
    expectRects(inUse(), {box(200, 200, 200, 100), box(1800, 1000, 200, 100)});
}

TEST_F(UiInUseTest, LinksCountAsDrawnAndALinkOfAGoneLabelDoesNot) {
    SceneObject& o = world_.createObject("Credits", canvas_);
    auto& label = o.addComponent<RichText>();
    const Rect link{100, 100, 80, 30};
    expectRects(inUse({{Ref<RichText>(&label), "privacy", link}, {{}, "gone", {0, 0, 5, 5}}}),
                {link});
}

}  // namespace
}  // namespace triform
