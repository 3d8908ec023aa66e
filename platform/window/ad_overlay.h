#pragma once
// The simulated ad network seen in the window: banners as boxes at their size and anchor, an
// interstitial or rewarded video as a card over the whole screen with a close button, a
// rewarded video's countdown, and "TEST AD" on each (layout: AdScreenLayout; banners take the
// room the UI leaves free and are not drawn while there is none). While a card is
// up it takes every pointer and key, so the game behind takes no input; the back key
// (escape) closes it like its button. A rewarded video closed early pays nothing; one left to
// its end pays (the network ends it after its length, set by the host).
//
// With another ad network installed (a real SDK draws its own ads) the overlay draws nothing
// and takes nothing.

#include "platform/services/ad_screen_layout.h"
#include "platform/window/window_host.h"

namespace triform {

class SimulatedAdNetwork;

class AdOverlay : public UiOverlay {
public:
    /// Real seconds a rewarded video plays in the window before it pays.
    static constexpr double kVideoSeconds = 5;

    void draw(World& world, UiPainter& painter, const CanvasMapping& mapping) override;
    bool pointerDown(World& world, float x, float y) override;
    bool pointerUp(World& world, float x, float y) override;
    bool key(World& world, std::string_view name) override;
    void uiInUse(const std::vector<RectTransform::Rect>& rects) override;

    /// The ads as the last frame drew them (a banner without room is not among them).
    const std::vector<AdScreenPart>& drawn() const { return drawn_; }

private:
    /// The simulated network of the world, with its video length set; nullptr for another.
    static SimulatedAdNetwork* network(World& world);
    /// What a pointer at window pixel (x, y) lands on among the ads on screen now.
    AdScreenLayout::Press pressAt(const SimulatedAdNetwork& net, float x, float y) const;

    CanvasMapping mapping_;  // of the last frame drawn: pointers arrive in its window pixels
    std::vector<AdScreenBox> inUse_;
    std::vector<AdScreenPart> drawn_;
    bool pressOnClose_ = false;
};

}  // namespace triform
