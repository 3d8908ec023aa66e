// Where the ads sit on the canvas, what they say, and which presses they take from the game;
// how banners make way for the UI in use and for each other.

#include "platform/services/ad_screen_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace triform {
namespace {

// Boxes are measured from the bottom-left corner of the canvas, so a banner at the top has a y
// near kH and one at the bottom has y 0.
constexpr float kW = 2340, kH = 1080;  // a wide phone's canvas

// All banners built here share the unit id "unit", so a test with several of them has to tell them
// apart by size.
ScreenAd banner(AdSize size, AdPosition position) {
    return ScreenAd{AdKind::Banner, "unit", size, position, "Test ad", 0};
}

// A box is twice the ad's size in canvas units: 300 x 50 at Top becomes 600 x 100, with x = (2340
// - 600) / 2 = 870 and y = 1080 - 100 = 980.
TEST(AdScreenLayout, BannersSitAtTheirAnchorsAtTheirSize) {
    const struct {
        AdSize size;
        AdPosition position;
        AdScreenBox box;
    } cases[] = {
        {{320, 40}, AdPosition::TopLeft, {0, kH - 80, 640, 80}},
        {{250, 250}, AdPosition::BottomRight, {kW - 500, 0, 500, 500}},
        {{340, 40}, AdPosition::BottomLeft, {0, 0, 680, 80}},
        {{300, 50}, AdPosition::Top, {(kW - 600) / 2, kH - 100, 600, 100}},
        {{100, 100}, AdPosition::Center, {(kW - 200) / 2, (kH - 200) / 2, 200, 200}},
        {{100, 100}, AdPosition::Right, {kW - 200, (kH - 200) / 2, 200, 200}},
    };
    for (const auto& c : cases) {
        const auto parts = AdScreenLayout::layout({banner(c.size, c.position)}, kW, kH);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_FLOAT_EQ(parts[0].box.x, c.box.x);
        EXPECT_FLOAT_EQ(parts[0].box.y, c.box.y);
        EXPECT_FLOAT_EQ(parts[0].box.width, c.box.width);
        EXPECT_FLOAT_EQ(parts[0].box.height, c.box.height);
        EXPECT_EQ(parts[0].title, "TEST AD");
        EXPECT_TRUE(parts[0].closeLabel.empty());
    }
}

TEST(AdScreenLayout, AFullScreenAdCoversAllTakesEveryPressAndClosesOnItsButton) {
    // The last field is the seconds left until the reward. The 3.2 here is expected as "4 s" in
    // the detail text, so a part of a second counts as a whole one.
    const ScreenAd video{AdKind::Rewarded, "video", {0, 0}, AdPosition::Center, "", 3.2};
    const auto parts =
        AdScreenLayout::layout({banner({320, 40}, AdPosition::TopLeft), video}, kW, kH);
    ASSERT_EQ(parts.size(), 2u);
    // Parts come out in the order of the ads, so the banner is parts[0] and the full-screen card
    // parts[1].
    const AdScreenPart& card = parts[1];
    EXPECT_FLOAT_EQ(card.box.width, kW);
    EXPECT_FLOAT_EQ(card.box.height, kH);
    EXPECT_EQ(card.title, "TEST AD");
    EXPECT_NE(card.detail.find("the reward in 4 s"), std::string::npos) << card.detail;
    EXPECT_EQ(card.closeLabel, "CLOSE (NO REWARD)");
    const float cx = card.closeButton.x + card.closeButton.width / 2;
    const float cy = card.closeButton.y + card.closeButton.height / 2;
    EXPECT_GT(cx, kW / 2);  // upper-right
    EXPECT_GT(cy, kH / 2);
    EXPECT_EQ(AdScreenLayout::press(parts, cx, cy), AdScreenLayout::Press::Close);
    EXPECT_EQ(AdScreenLayout::press(parts, 10, 10), AdScreenLayout::Press::Taken);
    // This point also lies inside the banner at the top left, yet the press is still Taken and
    // does not reach the game.
    EXPECT_EQ(AdScreenLayout::press(parts, 10, kH - 10), AdScreenLayout::Press::Taken);

    // With no reward at stake the button says only "CLOSE", and the detail text names the unit.
    const ScreenAd inter{AdKind::Interstitial, "inter", {0, 0}, AdPosition::Center, "", 0};
    const auto one = AdScreenLayout::layout({inter}, kW, kH);
    EXPECT_EQ(one[0].closeLabel, "CLOSE");
    EXPECT_NE(one[0].detail.find("inter"), std::string::npos);
}

TEST(AdScreenLayout, WithoutAFullScreenAdOnlyBannersTakePresses) {
    const auto parts =
        AdScreenLayout::layout({banner({250, 250}, AdPosition::BottomRight)}, kW, kH);
    // The banner covers x 1840 to 2340 and y 0 to 500, so (2330, 10) hits it, while the canvas
    // centre (1170, 540) misses it and goes to the game.
    EXPECT_EQ(AdScreenLayout::press(parts, kW - 10, 10), AdScreenLayout::Press::Taken);
    EXPECT_EQ(AdScreenLayout::press(parts, kW / 2, kH / 2), AdScreenLayout::Press::ToTheGame);
    EXPECT_EQ(AdScreenLayout::press({}, 1, 1), AdScreenLayout::Press::ToTheGame);
}

TEST(AdScreenLayout, BannersTakeTheRoomTheUiLeavesAndNeverLieOverEachOther) {
    const ScreenAd square = banner({250, 250}, AdPosition::BottomRight);  // 500 x 500
    const ScreenAd top = banner({300, 50}, AdPosition::TopLeft);          // 600 x 100
    const ScreenAd admobTop = banner({320, 40}, AdPosition::TopLeft);     // 640 x 80
    const AdScreenBox none{-1, -1, 0, 0};
    // A blocked banner slides along an edge from its anchor, taking the shorter way. With a 200 x
    // 100 control in its corner, the square moves up 100 rather than left 200. In the stacking
    // case with a control, the second banner goes down 300, to y = 780 - 80 = 700, since passing
    // the first along the top would take 600. On the 1920 screen the dialogue leaves 410 at the
    // right and 160 above and below, too little for 500. In the last case the left edge is free
    // only below y 300, in the other half, so the banner is dropped.
    const struct {
        const char* what;
        float width;
        std::vector<ScreenAd> ads;
        std::vector<AdScreenBox> inUse;
        std::vector<AdScreenBox> boxes;  // per ad; `none`: not drawn
    } cases[] = {
        {"a control beside the corner: the anchor",
         kW,
         {square},
         {{kW - 800, 0, 200, 100}},
         {{kW - 500, 0, 500, 500}}},
        {"a control in the corner: up the edge, the shorter way",
         kW,
         {square},
         {{kW - 200, 0, 200, 100}},
         {{kW - 500, 100, 500, 500}}},
        {"a control in the corner, the column full: along the bottom",
         kW,
         {square},
         {{kW - 200, 0, 200, 1080}},
         {{kW - 700, 0, 500, 500}}},
        {"two banners at one corner stack along its edge",
         kW,
         {top, admobTop},
         {},
         {{0, kH - 100, 600, 100}, {0, kH - 180, 640, 80}}},
        {"stacking round a control: down past it, nearer than along the top",
         kW,
         {top, admobTop},
         {{0, kH - 300, 700, 200}},
         {{0, kH - 100, 600, 100}, {0, kH - 380, 640, 80}}},
        {"a dialogue filling the middle of a 16:9 screen: no room",
         1920,
         {square},
         {{410, 160, 1100, 760}},
         {none}},
        {"no room in its own half: not at the far side",
         kW,
         {top},
         {{0, 900, kW, 180}, {0, 300, 700, 600}},
         {none}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parts = AdScreenLayout::layout(c.ads, c.width, kH, c.inUse);
        // Index of the next part not yet matched. An ad without room leaves no part behind, so
        // parts can be fewer than ads and the two lists need separate indexes.
        std::size_t next = 0;
        for (std::size_t i = 0; i < c.ads.size(); ++i) {
            const AdScreenBox& want = c.boxes[i];
            // The width tells the banners apart, as their unit ids are equal; the two stacked ones
            // are 300 and 320 wide.
            const bool drawn = next < parts.size() && parts[next].ad.unitId == c.ads[i].unitId &&
                               parts[next].ad.size.width == c.ads[i].size.width;
            // A zero width marks `none`. Its x and y are not compared, and `next` stays put
            // because no part was used up.
            if (want.width == 0) {
                EXPECT_FALSE(drawn) << "ad " << i << " drawn without room";
                continue;
            }
            ASSERT_TRUE(drawn) << "ad " << i << " not drawn";
            const AdScreenBox& got = parts[next++].box;
            EXPECT_FLOAT_EQ(got.x, want.x) << "ad " << i;
            EXPECT_FLOAT_EQ(got.y, want.y) << "ad " << i;
            EXPECT_FLOAT_EQ(got.width, want.width) << "ad " << i;
        }
        // Fails if the layout returned more parts than the ads expected to be drawn.
        EXPECT_EQ(next, parts.size());
    }
}

TEST(AdScreenLayout, ABannerWithoutRoomTakesNoPress) {
    const auto parts = AdScreenLayout::layout({banner({250, 250}, AdPosition::BottomRight)}, 1920,
                                              kH, {{410, 160, 1100, 760}});
    EXPECT_TRUE(parts.empty());
    // The point (1900, 10) is inside the box the banner would have at its anchor, x 1420 to 1920
    // and y 0 to 500, so an undrawn banner must not keep that area for itself.
    EXPECT_EQ(AdScreenLayout::press(parts, 1900, 10), AdScreenLayout::Press::ToTheGame);
}

}  // namespace
}  // namespace triform
