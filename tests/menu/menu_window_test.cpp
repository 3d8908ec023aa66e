// The menu in the window, on a virtual display with Mesa's software renderer
// (run_under_xvfb.sh starts one): a player clicks Play, the robot selection's Select and level
// 1 with real pointer events (xdotool) and reaches the level. The menu is also laid out inside
// the window at the narrowest and widest shapes the window takes: every button of the main
// menu, the robot selection and the level selection lies on the screen, none covers another of
// its panel, and none lies under the side banner its panel keeps up.
// Screenshots go to the build folder's window-screens/.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ads/ad_service.h"
#include "core/game_constatns.h"
#include "core/mediation_settings.h"
#include "platform/scene/world.h"
#include "platform/services/ad_screen_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/pointer_router.h"
#include "platform/window/window_host.h"
#include "tests/support/window_session.h"

namespace triform {
namespace {

namespace fs = std::filesystem;

class MenuWindow : public ::testing::Test {
protected:
    void open(int width, int height) {
        std::string error;
        ASSERT_TRUE(session_.open(TRIFORM_SOURCE_DIR, width, height, error)) << error;
    }
    void TearDown() override {
        session_.saveIfFailed(TRIFORM_SCREENS_DIR);
        session_.close();
    }

    World& world() { return session_.world(); }
    void frames(int n) { session_.frames(n); }
    void save(const std::string& name) { session_.save(TRIFORM_SCREENS_DIR, name); }
    SceneObject& object(const char* path) {
        SceneObject* o = world().findByPath(path);
        EXPECT_TRUE(o) << path;
        return *o;
    }
    RectTransform::Rect windowRect(const SceneObject& o) {
        const auto* rt = o.getComponent<RectTransform>();
        EXPECT_TRUE(rt) << o.path();
        if (!rt) return {};
        return session_.host().mapping().toWindow(rt->rect(session_.host().mapping().canvas()));
    }
    /// A real click at the centre of a widget (xdotool), each half waited for until the window
    /// has seen it (WindowSession).
    void click(const char* path) {
        const auto r = windowRect(object(path));
        ASSERT_TRUE(session_.click(r.x + r.width / 2, r.y + r.height / 2)) << path;
        frames(2);
    }
    void collectButtons(SceneObject& o,
                        std::vector<std::pair<std::string, RectTransform::Rect>>& out) {
        if (!o.activeInHierarchy()) return;
        if (o.getComponent<Button>()) out.emplace_back(o.path(), windowRect(o));
        for (const auto& child : o.children()) collectButtons(*child, out);
    }
    /// A side banner in window pixels, where the ad overlay draws it on this window's canvas
    /// (the size and position the game's settings give it).
    RectTransform::Rect sideBannerRect(BannerSide side) {
        ScreenAd banner;
        banner.size = side == BannerSide::right ? MediationSettings::ExtraBigBannerSizeSmall
                                                : MediationSettings::ExtraBigBannerSize;
        banner.position = side == BannerSide::right ? MediationSettings::ExtraBannerPositionright
                                                    : MediationSettings::ExtraBannerPositionLeft;
        const CanvasMapping& mapping = session_.host().mapping();
        const auto canvas = mapping.canvas();
        const AdScreenBox box =
            AdScreenLayout::layout({banner}, canvas.width, canvas.height).front().box;
        return mapping.toWindow(RectTransform::Rect{box.x, box.y, box.width, box.height});
    }
    static bool apart(const RectTransform::Rect& r, const RectTransform::Rect& q) {
        return r.x + r.width <= q.x || q.x + q.width <= r.x || r.y + r.height <= q.y ||
               q.y + q.height <= r.y;
    }
    /// With `panel` up, every active button of the canvas lies on the window, none covers
    /// another (a button may carry its own smaller buttons), and none lies under the side
    /// banner `side` the panel shows (the main menu and the robot selection the square one at
    /// the lower right, the level selection the strip at the lower left).
    /// A dialogue covers the panel behind it, so for one only its own buttons count
    /// (`root` = the dialogue).
    void expectButtonsLaidOut(const char* panel, BannerSide side, const char* root = "/Canvas") {
        std::vector<std::pair<std::string, RectTransform::Rect>> rects;
        collectButtons(object(root), rects);
        ASSERT_FALSE(rects.empty()) << panel;
        ASSERT_TRUE(object(panel).activeInHierarchy()) << panel;
        const float w = static_cast<float>(session_.host().width()),
                    h = static_cast<float>(session_.host().height());
        const RectTransform::Rect banner = sideBannerRect(side);
        ASSERT_GT(banner.width, 0) << panel;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const auto& [name, r] = rects[i];
            EXPECT_GE(r.x, 0) << name;
            EXPECT_GE(r.y, 0) << name;
            EXPECT_LE(r.x + r.width, w + 0.5f) << name;
            EXPECT_LE(r.y + r.height, h + 0.5f) << name;
            EXPECT_TRUE(apart(r, banner)) << name << " lies under the side banner";
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const auto& [other, q] = rects[j];
                const bool nested = name.starts_with(other) || other.starts_with(name);
                EXPECT_TRUE(apart(r, q) || nested) << name << " overlaps " << other;
            }
        }
    }

    test::WindowSession session_;
};

TEST_F(MenuWindow, PlaySelectAndLevelOneReachTheLevel) {
    open(1280, 720);
    world().loadScene("Startup");
    frames(10);
    ASSERT_EQ(world().activeSceneName(), "Main_Menu");
    save("menu.png");
    click("/Canvas/MainMenu/Play");
    ASSERT_TRUE(object("/Canvas/RobotSelection").activeSelf());
    save("robot_selection.png");
    click("/Canvas/RobotSelection/Select");
    ASSERT_TRUE(object("/Canvas/LevelSelection").activeSelf());
    save("level_selection.png");
    click("/Canvas/LevelSelection/Levels/Level1");
    frames(30);
    EXPECT_EQ(world().activeSceneName(), "GamePlay");
    EXPECT_EQ(GameConstatns::currentLevelNumber, 1);
    SceneObject* level1 = world().findByPath("/Levels/Level1");
    ASSERT_TRUE(level1);
    EXPECT_TRUE(level1->activeSelf());
}

// The window holds the canvas from 4:3 to 21:9; the menu's panels are laid out for all of them.
TEST_F(MenuWindow, EveryButtonIsOnScreenAndClearOfTheOthersAtEveryShape) {
    const struct {
        int width, height;
        const char* name;
    } shapes[] = {{960, 720, "4x3"}, {1280, 720, "16x9"}, {1260, 540, "21x9"}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        open(s.width, s.height);
        world().loadScene("Startup");
        frames(10);
        ASSERT_EQ(world().activeSceneName(), "Main_Menu");
        expectButtonsLaidOut("/Canvas/MainMenu", BannerSide::right);
        save(std::string("menu-") + s.name + ".png");
        // The main menu's dialogues come up over it with its banner still showing.
        for (const char* dialogue :
             {"/Canvas/Exit", "/Canvas/Setting", "/Canvas/AboutUs", "/Canvas/RateDialogue"}) {
            SCOPED_TRACE(dialogue);
            object(dialogue).setActive(true);
            frames(2);
            expectButtonsLaidOut(dialogue, BannerSide::right, dialogue);
            object(dialogue).setActive(false);
        }
        frames(2);
        click("/Canvas/MainMenu/Play");
        frames(10);
        expectButtonsLaidOut("/Canvas/RobotSelection", BannerSide::right);
        save(std::string("robot_selection-") + s.name + ".png");
        click("/Canvas/RobotSelection/Select");
        expectButtonsLaidOut("/Canvas/LevelSelection", BannerSide::left);
        save(std::string("level_selection-") + s.name + ".png");
        session_.close();
    }
}

}  // namespace
}  // namespace triform
