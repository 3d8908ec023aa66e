// The banner placements (what each one asks of the ad service as its panel opens and closes)
// and the house-ad rotation (10 s apart, 9 s each, in order, over again on enable, still while
// paused).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_service.h"
#include "ads/ads_classes.h"
#include "ads/ads_click_in_game_script.h"
#include "ads/big_banner_disable.h"
#include "ads/big_banner_enable.h"
#include "ads/big_banner_menu.h"
#include "ads/in_game_ads_script.h"
#include "ads/small_banner_enable.h"
#include "core/core_classes.h"
#include "core/game_settings.h"
#include "core/mediation_settings.h"
#include "core/stored_keys.h"
#include "platform/engine_classes.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

// Checks what the placement components ask of one shared AdService when their panels open and
// close. adCalls() gives the requests as made, while onScreen() gives what the ad network shows as
// a result, which also depends on loads having ended.
class Placements : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        registerEngineClasses();  // the tiles' widgets are copied with them
        registerCoreClasses();
        registerAdsClasses();
    }
    void SetUp() override {
        // Readable unit ids let the tests tell left from right in what onScreen() returns.
        MediationSettings::ExtraBigbannerLeftAdUnitId = "side-left";
        MediationSettings::ExtraBigbannerRightAdUnitId = "side-right";
        w.prefs().setInt(kRemoteConfigCheckKey, 1);
        w.world().createObject("AdService").addComponent<AdService>();
        // Gives the service a frame to start before the first panel calls on it.
        w.frames(1);
    }
    void TearDown() override { Registry::global().resetShared(); }

    // The "ad ..." lines since the mark.
    std::vector<std::string> adCalls() const {
        std::vector<std::string> out;
        // The space after "ad" keeps the "adnet ..." lines out, so only calls on the service are
        // compared and not what the network does with them.
        for (const auto& l : w.lines())
            if (l.starts_with("ad ")) out.push_back(l);
        return out;
    }
    // Which side banners are on screen now.
    std::vector<std::string> onScreen() {
        std::vector<std::string> out;
        for (const auto& ad : w.adnet().onScreen()) out.push_back(ad.unitId);
        return out;
    }

    test::GameTestWorld w;
};

using Calls = std::vector<std::string>;

// Adds the component while the panel is inactive, so its enable step runs when the test opens the
// panel and not while it is being built. Each instance has the same signature and fits the make
// pointer of the table below.
template <class T>
SceneObject& panelWith(World& world) {
    SceneObject& panel = world.createObject("Panel");
    panel.setActive(false);
    panel.addComponent<T>();
    return panel;
}

TEST_F(Placements, EachPlacementAsksForItsBannerAsThePanelOpensAndCloses) {
    const struct {
        const char* name;
        SceneObject& (*make)(World&);
        Calls onOpen;
        // An empty list is a check too: closing that panel must make no call at all.
        Calls onClose;
    } cases[] = {
        {"BigBannerEnable",
         panelWith<BigBannerEnable>,
         {"ad requestSideBanner right", "ad showSideBanner right"},
         {"ad hideSideBanner right"}},
        {"BigBannerdisable",
         panelWith<BigBannerdisable>,
         {"ad hideSideBanner right", "ad requestSideBanner left", "ad showSideBanner left"},
         {"ad hideSideBanner left"}},
        {"BigBannermenu",
         panelWith<BigBannermenu>,
         {"ad requestSideBanner right", "ad showSideBanner right"},
         {}},
        {"smallBannerEnable",
         panelWith<smallBannerEnable>,
         {"ad requestSideBanner left", "ad showSideBanner left"},
         {"ad hideSideBanner left"}},
    };
    // Whole lists are compared, so an extra call or a changed order fails as well. For
    // BigBannerdisable the order matters: it hides the right banner before asking for the left
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& panel = c.make(w.world());
        w.mark();
        panel.setActive(true);
        EXPECT_EQ(adCalls(), c.onOpen);
        w.mark();
        panel.setActive(false);
        EXPECT_EQ(adCalls(), c.onClose);
        // Removes the panel, with a frame to complete it, so that the next case's calls come from
        // its own panel alone.
        w.world().destroy(panel);
        w.frames(1);
    }
}

TEST_F(Placements, BannersFollowThePanelsOnScreen) {
    // The three panels share one service, so each can change what another has put on screen. The
    // dialogue panel stays open until the last step.
    SceneObject& dialogue = panelWith<BigBannerEnable>(w.world());
    SceneObject& pause = panelWith<BigBannerdisable>(w.world());
    SceneObject& menu = panelWith<BigBannermenu>(w.world());
    dialogue.setActive(true);
    w.runFor(0.3);  // the loads end
    EXPECT_EQ(onScreen(), Calls{"side-right"});
    // The swap hides the right one before it shows the left one.
    pause.setActive(true);
    w.runFor(0.3);
    EXPECT_EQ(onScreen(), Calls{"side-left"});
    pause.setActive(false);
    EXPECT_TRUE(onScreen().empty());
    // The menu's placement leaves the right banner up when its panel closes; the next
    // hide from another placement takes it away.
    menu.setActive(true);
    menu.setActive(false);
    // No time runs between opening the menu and this check, so the right banner comes from the
    // load made for the dialogue.
    EXPECT_EQ(onScreen(), Calls{"side-right"});
    dialogue.setActive(false);
    EXPECT_TRUE(onScreen().empty());
}

// --- House ads ----------------------------------------------------------------------------

class HouseAds : public Placements {
protected:
    // A rotation of `count` templates under a parent panel; the component starts disabled.
    InGameAdsScript& rotation(int count) {
        SceneObject& templates = w.world().createObject("Templates");
        templates.setActive(false);
        parent_ = &w.world().createObject("Parent");
        SceneObject& host = w.world().createObject("HouseAds");
        auto& ads = host.addComponent<InGameAdsScript>();
        // Stays off until the tiles, parent and position are set. The test's own setEnabled(true)
        // then starts the rotation and fixes its time zero.
        ads.setEnabled(false);
        for (int i = 0; i < count; ++i) {
            SceneObject& tile = w.world().createObject("Tile" + std::to_string(i), &templates);
            tile.addComponent<RectTransform>();
            ads.Ads.emplace_back(&tile);
        }
        ads.ParentOfAds = parent_;
        ads.NewPosition = {12, -34, 0};
        return ads;
    }
    // Names of the tiles shown under the parent now.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const SceneObject* c : parent_->children())
            if (c->activeInHierarchy()) out.push_back(c->name());
        return out;
    }
    // Runs to `seconds` after the start of the test's clock and reads what is shown.
    std::vector<std::string> at(double seconds) {
        // Takes the difference to the current real time, so successive calls must use rising
        // times. Real time also runs on while the game is paused.
        w.runFor(seconds - w.world().time().realtime());
        return shown();
    }

    SceneObject* parent_ = nullptr;
};

TEST_F(HouseAds, TilesRotateInOrderNineSecondsEachTenApart) {
    InGameAdsScript& ads = rotation(3);
    // The set-up has already used a frame, so times are measured from here and not from 0.
    const double start = w.world().time().realtime();
    ads.setEnabled(true);
    ASSERT_EQ(shown(), Calls{"Tile0"});
    const SceneObject& copy = *parent_->children().front();
    // The copy takes its place from NewPosition and a scale of one, and its RectTransform has to
    // agree with the plain transform.
    EXPECT_EQ(copy.transform().localPosition(), (Vec3{12, -34, 0}));
    EXPECT_EQ(copy.transform().localScale(), Vec3::one());
    ASSERT_NE(copy.getComponent<RectTransform>(), nullptr);
    EXPECT_EQ(copy.getComponent<RectTransform>()->position, (Vec3{12, -34, 0}));

    // Tile n comes at 10n seconds and goes at 10n + 9: Tile0 from 0 to 9, Tile1 from 10 to 19,
    // Tile2 from 20 to 29, then Tile0 again at 30. Sampling 0.1 s to the side of each change keeps
    // the result clear of the exact frame.
    const struct {
        double t;
        Calls shown;
    } timeline[] = {{8.9, {"Tile0"}},  {9.1, {}},         {10.1, {"Tile1"}}, {19.1, {}},
                    {20.1, {"Tile2"}}, {30.1, {"Tile0"}}, {40.1, {"Tile1"}}};
    for (const auto& step : timeline) {
        SCOPED_TRACE(step.t);
        EXPECT_EQ(at(start + step.t), step.shown);
    }
    EXPECT_TRUE(ads.CallCheck);
}

TEST_F(HouseAds, OneTemplateComesBackEveryTenSecondsAndNoneShowsNothing) {
    InGameAdsScript& one = rotation(1);
    const double start = w.world().time().realtime();
    one.setEnabled(true);
    EXPECT_EQ(at(start + 10.1), Calls{"Tile0"});
    EXPECT_EQ(at(start + 20.1), Calls{"Tile0"});
    EXPECT_EQ(parent_->children().size(), 1u);  // each copy goes before the next comes

    InGameAdsScript& none = rotation(0);
    // The first rotation is still running and its copy comes and goes, so the count may drop but
    // must not grow. The empty rotation reports itself as running, yet creates nothing.
    const std::size_t objects = w.world().objectCount();
    none.setEnabled(true);
    EXPECT_TRUE(none.CallCheck);
    w.runFor(25);
    EXPECT_TRUE(shown().empty());
    EXPECT_LE(w.world().objectCount(), objects);
}

TEST_F(HouseAds, DisablingEndsTheRotationAndEnablingStartsOver) {
    InGameAdsScript& ads = rotation(3);
    const double start = w.world().time().realtime();
    ads.setEnabled(true);
    EXPECT_EQ(at(start + 10.1), Calls{"Tile1"});
    ads.setEnabled(false);
    EXPECT_FALSE(ads.CallCheck);
    // A rotation still running would show Tile0 from 30 to 39, so an empty list at 30.5 proves
    // that it ended.
    EXPECT_EQ(at(start + 30.5), Calls{});
    // Each enable shows the first template at once; a quick off and on leaves one rotation,
    // not two side by side.
    ads.setEnabled(true);
    ads.setEnabled(false);
    ads.setEnabled(true);
    // One copy comes from each enable; switching off ends the rotation but leaves the tile already
    // shown to live out its time.
    EXPECT_EQ(shown(), (Calls{"Tile0", "Tile0"}));
    EXPECT_EQ(ads.counter, 1);
    // The restart was at 30.5, so this is 10.1 s into it. Two rotations side by side would show
    // Tile1 twice.
    EXPECT_EQ(at(start + 40.6), Calls{"Tile1"});
    EXPECT_EQ(at(start + 50.6), Calls{"Tile2"});
    EXPECT_EQ(parent_->children().size(), 1u);
}

TEST_F(HouseAds, TheRotationStandsStillWhileTheGameIsPaused) {
    InGameAdsScript& ads = rotation(2);
    const double start = w.world().time().realtime();
    ads.setEnabled(true);
    // A time scale of 0 stops game time only, so at() still moves forward while the tile's nine
    // seconds do not.
    w.world().time().setTimeScale(0);
    EXPECT_EQ(at(start + 30), Calls{"Tile0"});
    w.world().time().setTimeScale(1);
    // The 30 paused seconds do not count: Tile0 ends at 30 + 9 = 39 and Tile1 comes at 30 + 10 =
    // 40.
    EXPECT_EQ(at(start + 39.1), Calls{});
    EXPECT_EQ(at(start + 40.1), Calls{"Tile1"});
}

TEST_F(HouseAds, ATileOpensItsLink) {
    // The first row is a link name known to the settings and the second a full web address. The
    // last three open nothing and must log exactly one error each.
    const struct {
        const char* clickAds;
        const char* opened;  // nullptr: nothing opens
    } cases[] = {{"menuOtherTitle1", "menuOtherTitle1"},
                 {"https://store.example.com/apps/x", "https://store.example.com/apps/x"},
                 {"noSuchLink", nullptr},
                 {"file:///etc/passwd", nullptr},
                 {"", nullptr}};
    auto& tile = w.world().createObject("Tile").addComponent<AdsClickInGameScript>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clickAds);
        w.mark();
        tile.ClickAds = c.clickAds;
        test::callMethod(tile, "OpenGameOnClick");
        if (c.opened) {
            const std::string link = GameSettings::link(c.opened);
            // An empty result from the settings means the text is no link name, so it is expected
            // to open as it stands.
            EXPECT_TRUE(w.has("url " + (link.empty() ? std::string(c.opened) : link)));
        } else {
            EXPECT_EQ(w.countPrefix("url "), 0);
            EXPECT_EQ(w.countPrefix("log-error AdsClickInGameScript"), 1);
        }
    }
}

}  // namespace
}  // namespace triform
