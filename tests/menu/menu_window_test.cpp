// The menu in the window, on a virtual display with Mesa's software renderer
// (run_under_xvfb.sh starts one): a player clicks Play, the robot selection's Select and level
// 1 with real pointer events (xdotool) and reaches the level. Every panel and dialogue of the
// game (consent, menu, shop, levels, settings, sound check, the level's HUD in car and robot
// form, pause, complete and fail) is also laid out at the four shapes the window is tested
// at (4:3, 16:9, 21:9 and a small 800x600): every button lies on the screen, none covers
// another of its panel, and no banner the ad overlay drew covers a control a press reaches, a
// link, the dialogue that is up, or another banner; where a panel leaves a banner its room,
// the banner is drawn at its anchor. The consent answers look alike, and the level-complete
// balance is centred under its caption.
// Screenshots go to the build folder's window-screens/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ads/ad_service.h"
#include "core/game_constatns.h"
#include "core/mediation_settings.h"
#include "level/game_play_manager.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/services_system.h"
#include "platform/scene/world.h"
#include "platform/services/ad_screen_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/window/ad_overlay.h"
#include "platform/window/pointer_router.h"
#include "platform/window/window_host.h"
#include "tests/support/press_button.h"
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
    static bool apart(const RectTransform::Rect& r, const RectTransform::Rect& q) {
        return r.x + r.width <= q.x || q.x + q.width <= r.x || r.y + r.height <= q.y ||
               q.y + q.height <= r.y;
    }
    /// With `panel` up, every active button under `root` lies on the window and none covers
    /// another (a button may carry its own smaller buttons). A dialogue covers the panel behind
    /// it, so for one only its own buttons count (`root` = the dialogue).
    void expectButtonsLaidOut(const char* panel, const char* root = "/Canvas") {
        std::vector<std::pair<std::string, RectTransform::Rect>> rects;
        collectButtons(object(root), rects);
        ASSERT_FALSE(rects.empty()) << panel;
        ASSERT_TRUE(object(panel).activeInHierarchy()) << panel;
        const float w = static_cast<float>(session_.host().width()),
                    h = static_cast<float>(session_.host().height());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            const auto& [name, r] = rects[i];
            EXPECT_GE(r.x, 0) << name;
            EXPECT_GE(r.y, 0) << name;
            EXPECT_LE(r.x + r.width, w + 0.5f) << name;
            EXPECT_LE(r.y + r.height, h + 0.5f) << name;
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const auto& [other, q] = rects[j];
                const bool nested = name.starts_with(other) || other.starts_with(name);
                EXPECT_TRUE(apart(r, q) || nested) << name << " overlaps " << other;
            }
        }
    }

    // --- Banners against the UI ------------------------------------------------------------

    /// Opens the window with the ad overlay the game's window has, banners switched on.
    void openWithAds(int width, int height) {
        open(width, height);
        auto overlay = std::make_unique<AdOverlay>();
        ads_ = overlay.get();
        session_.host().addOverlay(std::move(overlay));
        world().prefs().setInt("RemoteConfigCheck", 1);
    }
    SimulatedAdNetwork& network() { return *session_.app().services().simulatedAdNetwork(); }
    /// Lets the screen settle (loads, banners): closes any full-screen ad the step brought up.
    void settle() {
        frames(20);
        if (network().isShowing()) network().closeShown();
        frames(3);
    }
    /// What a player uses under `root`, in canvas units: each active button and slider a press
    /// reaches (the pointer router's own rule), each rich-text label with its links as a whole.
    void collectInUse(SceneObject& o,
                      std::vector<std::pair<std::string, RectTransform::Rect>>& out) {
        if (!o.activeInHierarchy()) return;
        const auto* rt = o.getComponent<RectTransform>();
        if (rt) {
            const auto r = rt->rect(session_.host().mapping().canvas());
            const PointerRouter::Hit hit =
                session_.host().pointers().hitAt(world(), {r.x + r.width / 2, r.y + r.height / 2});
            const bool pressed = (hit.button && hit.button == o.getComponent<Button>()) ||
                                 (hit.slider && hit.slider == o.getComponent<Slider>());
            if (pressed) out.emplace_back(o.path(), r);
            if (const auto* label = o.getComponent<RichText>();
                label && label->text.find("<link") != std::string::npos)
                out.emplace_back(o.path() + " (links)", r);
        }
        for (const auto& child : o.children()) collectInUse(*child, out);
    }
    static RectTransform::Rect rectOf(const AdScreenBox& b) {
        return {b.x, b.y, b.width, b.height};
    }
    /// The banners drawn now clear the controls and links under `root`, the `dialogue` that is
    /// up (if any), each other and the screen's edges; each banner of `atAnchor` (its unit id)
    /// is drawn, at the place its anchor gives it.
    void expectBannersClear(const std::string& what, const char* root, const char* dialogue,
                            const std::vector<std::string>& atAnchor = {}) {
        SCOPED_TRACE(what);
        std::vector<std::pair<std::string, RectTransform::Rect>> inUse;
        collectInUse(object(root), inUse);
        ASSERT_FALSE(inUse.empty()) << what;
        const auto canvas = session_.host().mapping().canvas();
        if (dialogue) {
            const auto* rt = object(dialogue).getComponent<RectTransform>();
            ASSERT_TRUE(rt && object(dialogue).activeInHierarchy()) << dialogue;
            inUse.emplace_back(dialogue, rt->rect(canvas));
        }
        std::vector<AdScreenPart> banners;
        for (const AdScreenPart& p : ads_->drawn())
            if (p.ad.kind == AdKind::Banner) banners.push_back(p);
        for (std::size_t i = 0; i < banners.size(); ++i) {
            const RectTransform::Rect b = rectOf(banners[i].box);
            const std::string name = "the banner " + banners[i].ad.unitId;
            EXPECT_GE(b.x, -0.5f) << name;
            EXPECT_GE(b.y, -0.5f) << name;
            EXPECT_LE(b.x + b.width, canvas.width + 0.5f) << name;
            EXPECT_LE(b.y + b.height, canvas.height + 0.5f) << name;
            for (const auto& [path, r] : inUse)
                EXPECT_TRUE(apart(b, r)) << name << " covers " << path;
            for (std::size_t j = i + 1; j < banners.size(); ++j)
                EXPECT_TRUE(apart(b, rectOf(banners[j].box)))
                    << name << " lies over the banner " << banners[j].ad.unitId;
        }
        for (const std::string& unit : atAnchor) {
            const std::vector<ScreenAd> onScreen = network().onScreen();
            const auto it = std::find_if(onScreen.begin(), onScreen.end(),
                                         [&](const ScreenAd& a) { return a.unitId == unit; });
            ASSERT_NE(it, onScreen.end()) << unit << " is not on screen";
            const AdScreenBox anchored =
                AdScreenLayout::layout({*it}, canvas.width, canvas.height).front().box;
            bool drawn = false;
            for (const AdScreenPart& p : banners)
                drawn = drawn || (p.ad.unitId == unit && std::abs(p.box.x - anchored.x) < 0.5f &&
                                  std::abs(p.box.y - anchored.y) < 0.5f);
            EXPECT_TRUE(drawn) << "the banner " << unit << " is not drawn at its anchor";
        }
    }
    /// Consent without a nudge: the two answers are laid out, coloured and lettered alike, and
    /// drawn alike (the fill beside each label, in the window's own pixels).
    void expectAnswersAlike(const char* yes, const char* no) {
        SceneObject& a = object(yes);
        SceneObject& b = object(no);
        const auto ra = windowRect(a), rb = windowRect(b);
        EXPECT_FLOAT_EQ(ra.width, rb.width);
        EXPECT_FLOAT_EQ(ra.height, rb.height);
        EXPECT_FLOAT_EQ(ra.y, rb.y);
        const Vec3 ca = a.getComponent<Image>()->color, cb = b.getComponent<Image>()->color;
        EXPECT_TRUE(ca.x == cb.x && ca.y == cb.y && ca.z == cb.z) << "the answers' colours differ";
        const Text* ta = a.getComponentInChildren<Text>();
        const Text* tb = b.getComponentInChildren<Text>();
        ASSERT_TRUE(ta && tb);
        EXPECT_EQ(ta->fontSize, tb->fontSize);
        EXPECT_TRUE(ta->color.x == tb->color.x && ta->color.y == tb->color.y &&
                    ta->color.z == tb->color.z);
        const std::vector<unsigned char> px = session_.host().readPixels();
        const auto fill = [&](const RectTransform::Rect& r) {
            const std::size_t i = (static_cast<std::size_t>(r.y + r.height * 0.15f) *
                                       static_cast<std::size_t>(session_.host().width()) +
                                   static_cast<std::size_t>(r.x + r.width * 0.04f)) *
                                  4;
            return std::vector<int>{px[i], px[i + 1], px[i + 2]};
        };
        EXPECT_EQ(fill(ra), fill(rb)) << "the answers are drawn in different colours";
    }
    /// The middle of the bright ink (a light label on a dark panel) inside a widget's
    /// rectangle, in window pixels along x; -1 without ink.
    float inkCentre(const std::vector<unsigned char>& px, const char* path) {
        const auto r = windowRect(object(path));
        const int w = session_.host().width();
        int first = -1, last = -1;
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
                if (px[i] + px[i + 1] + px[i + 2] < 3 * 120) continue;
                if (first < 0) first = x;
                last = x;
                break;
            }
        return first < 0 ? -1.0f : (static_cast<float>(first) + static_cast<float>(last)) / 2;
    }
    /// A screenshot "NAME-SHAPE.png".
    void shot(const std::string& name, const char* shape) { save(name + "-" + shape + ".png"); }
    static std::string lastName(const std::string& path) {
        return path.substr(path.rfind('/') + 1);
    }

    test::WindowSession session_;
    AdOverlay* ads_ = nullptr;  // owned by the window host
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

// The window holds the canvas from 4:3 to 21:9; every panel and dialogue is laid out for all of
// them, and the banners find room beside them or wait until there is some.
TEST_F(MenuWindow, EveryPanelAndDialogueKeepsItsControlsClearOfTheBannersAtEveryShape) {
    const struct {
        int width, height;
        const char* name;
    } shapes[] = {
        {960, 720, "4x3"}, {1280, 720, "16x9"}, {1260, 540, "21x9"}, {800, 600, "800x600"}};
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.name);
        openWithAds(s.width, s.height);
        const std::string top = MediationSettings::bannerAdUnitId;  // as the settings file says
        const std::string right = MediationSettings::ExtraBigbannerRightAdUnitId;
        const std::string left = MediationSettings::ExtraBigbannerLeftAdUnitId;
        // The consent screen of a first run.
        world().prefs().setInt("TermsShown", 0);
        world().loadSceneIndex(0);
        settle();
        ASSERT_TRUE(world().findByPath("/Consent/TermsPanel"));
        expectBannersClear("the consent screen", "/Consent", "/Consent/TermsPanel");
        expectAnswersAlike("/Consent/TermsPanel/Yes", "/Consent/TermsPanel/No");
        shot("consent", s.name);
        test::pressButton(world(), "/Consent/TermsPanel/Yes");
        frames(10);
        ASSERT_EQ(world().activeSceneName(), "Main_Menu");
        settle();
        expectButtonsLaidOut("/Canvas/MainMenu");
        expectBannersClear("the main menu", "/Canvas", nullptr, {top, right});
        shot("menu", s.name);
        // The main menu's dialogues come up over it with its banners still up.
        for (const char* dialogue : {"/Canvas/Exit", "/Canvas/Setting", "/Canvas/AboutUs",
                                     "/Canvas/RateDialogue", "/Canvas/Consent/TermsPanel"}) {
            object(dialogue).setActive(true);
            frames(2);
            expectButtonsLaidOut(dialogue, dialogue);
            expectBannersClear(dialogue, dialogue, dialogue);
            shot("menu-" + lastName(dialogue), s.name);
            object(dialogue).setActive(false);
        }
        frames(2);
        test::pressButton(world(), "/Canvas/MainMenu/Play");
        settle();
        expectButtonsLaidOut("/Canvas/RobotSelection");
        expectBannersClear("the robot selection", "/Canvas", nullptr, {top, right});
        shot("robot_selection", s.name);
        test::pressButton(world(), "/Canvas/RobotSelection/Right");  // a skin not bought yet
        settle();
        ASSERT_TRUE(object("/Canvas/RobotSelection/Locked").activeInHierarchy());
        expectBannersClear("a locked skin", "/Canvas", "/Canvas/RobotSelection/Locked",
                           {top, right});
        test::pressButton(world(), "/Canvas/RobotSelection/Left");
        settle();
        test::pressButton(world(), "/Canvas/RobotSelection/Select");
        settle();
        expectButtonsLaidOut("/Canvas/LevelSelection");
        expectBannersClear("the level selection", "/Canvas", nullptr, {top, left});
        shot("level_selection", s.name);
        // The settings panel's sound check opens the volume keeper's own screen.
        test::pressButton(world(), "/Canvas/LevelSelection/Back");
        settle();
        object("/Canvas/Setting").setActive(true);
        test::pressButton(world(), "/Canvas/Setting/SoundCheck");
        settle();
        ASSERT_EQ(world().activeSceneName(), "Sound_Settings");
        expectBannersClear("the sound check", "/Canvas", "/Canvas/Panel");
        // The level's HUD in car form (level 1) and on foot (level 2), and its dialogues.
        for (int level : {1, 2}) {
            GameConstatns::currentLevelNumber = level;
            world().loadScene("GamePlay");
            settle();
            expectBannersClear("the HUD of level " + std::to_string(level), "/Canvas", nullptr,
                               {top});
            shot("level" + std::to_string(level) + "-hud", s.name);
        }
        test::pressButton(world(), "/Canvas/Pause");
        frames(3);
        expectButtonsLaidOut("/Canvas/PauseDialogue", "/Canvas/PauseDialogue");
        expectBannersClear("the pause dialogue", "/Canvas", "/Canvas/PauseDialogue");
        shot("level-paused", s.name);
        const struct {
            const char* dialogue;
            Event<void()>& end;
        } ends[] = {{"/Canvas/LevelCompleteDialogue", GamePlayManager::LevelComplete},
                    {"/Canvas/LevelFailDialogue", GamePlayManager::LevelFail}};
        for (const auto& e : ends) {
            world().loadScene("GamePlay");
            settle();
            e.end.raise();
            settle();
            expectButtonsLaidOut(e.dialogue, e.dialogue);
            expectBannersClear(e.dialogue, "/Canvas", e.dialogue);
            if (e.dialogue == std::string("/Canvas/LevelCompleteDialogue")) {
                // The balance ("   " and the number) sits centred under its caption.
                const std::vector<unsigned char> px = session_.host().readPixels();
                const float caption = inkCentre(px, "/Canvas/LevelCompleteDialogue/BalanceCaption");
                const float balance = inkCentre(px, "/Canvas/LevelCompleteDialogue/Balance");
                ASSERT_GT(caption, 0);
                ASSERT_GT(balance, 0);
                EXPECT_NEAR(balance, caption, 3) << "the balance is off its caption's centre";
            }
            shot("level-" + lastName(e.dialogue), s.name);
        }
        session_.close();
    }
}

}  // namespace
}  // namespace triform
