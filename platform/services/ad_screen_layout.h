#pragma once
// Where the simulated network's ads sit on the UI canvas and what they say, for a host to draw
// (the window's ad overlay), worked out without any drawing so it can be tested headless.
//
// Canvas units as the UI uses them: origin at the lower-left corner, y up, the canvas as wide
// as the window's shape makes it and 1080 high. A banner is its ad size times
// kCanvasUnitsPerAdUnit, anchored at its position (top-left: flush with the top and left
// edges). A full-screen ad covers the whole canvas and has a close button at its upper-right.
// Every ad says it is a test ad.
//
// Banners take the room the UI leaves free; the UI never moves for them. The host passes the
// rectangles a player uses (every control a press can reach, every link, every dialogue that
// holds one: see ui_in_use.h), and each banner, in onScreen order, goes to the first place
// that covers none of them and no banner placed before it:
//   1. its anchor;
//   2. else the nearest place along the edge row or edge column its anchor sits on, within
//      that edge's half of the screen (a banner slides along the screen's edge, never into the
//      middle of the screen or to the far side, and keeps its size: an ad is drawn as its
//      advertiser made it);
//   3. else nowhere: the banner stays loaded and "shown" for the network, but is not drawn
//      and takes no press until the UI leaves room for it again (a dialogue closes).
// So two banners anchored at the same corner stack along its edge, and a dialogue that fills
// the middle of a narrow screen keeps the square banner off until it closes.
//
// Pointers: while a full-screen ad is up it takes every press (its close button closes it), so
// the game behind takes no input; a press on a banner is taken too (a real banner would open
// its advertiser); anything else goes on to the game.

#include <string>
#include <vector>

#include "platform/services/simulated_ad_network.h"

namespace triform {

/// A rectangle in canvas units: lower-left corner and extent.
struct AdScreenBox {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(float px, float py) const {
        return px >= x && px <= x + width && py >= y && py <= y + height;
    }
};

/// One ad as drawn.
struct AdScreenPart {
    ScreenAd ad;
    /// A banner's rectangle; for a full-screen ad the whole canvas.
    AdScreenBox box;
    /// A full-screen ad's close button; empty for a banner.
    AdScreenBox closeButton;
    /// "TEST AD".
    std::string title;
    /// What it is: the kind and unit; for a rewarded video also the time left and the rule.
    std::string detail;
    /// The close button's label; empty for a banner.
    std::string closeLabel;
};

class AdScreenLayout {
public:
    /// Canvas units per ad-size unit (a 320 x 50 banner is 640 x 100 on a 1080-high canvas).
    static constexpr float kCanvasUnitsPerAdUnit = 2;
    /// Size of a full-screen ad's close button, canvas units.
    static constexpr float kCloseWidth = 400, kCloseHeight = 110, kCloseMargin = 40;

    /// The parts of `onScreen` (SimulatedAdNetwork::onScreen order: banners, then the
    /// full-screen ad) on a canvas of `width` x `height` units, banners clear of `inUse` (the
    /// UI a player uses, canvas units) and of each other. A banner with no room is left out.
    static std::vector<AdScreenPart> layout(const std::vector<ScreenAd>& onScreen, float width,
                                            float height,
                                            const std::vector<AdScreenBox>& inUse = {});

    /// What a press at canvas (x, y) does.
    enum class Press { ToTheGame, Taken, Close };
    static Press press(const std::vector<AdScreenPart>& parts, float x, float y);
};

}  // namespace triform
