/*
 * Paints the simulated network's ads over the game and decides which presses and keys they take.
 * draw() stores the canvas mapping that later presses use to turn window pixels into canvas units.
 * Drawing and hit tests call the same layout with the same in-use rectangles, so a press lands on
 * what the picture shows. A close takes a pointer-down and then a pointer-up, joined by one flag.
 */
#include "platform/window/ad_overlay.h"

#include <algorithm>

#include "platform/runtime/services_system.h"
#include "platform/services/ad_screen_layout.h"
#include "platform/window/ui_painter.h"

namespace triform {

namespace {

const Rgba kBannerFill{0.93f, 0.93f, 0.88f, 1};
const Rgba kBannerEdge{0.95f, 0.7f, 0.1f, 1};
const Rgba kCardFill{0.06f, 0.06f, 0.08f, 1};
const Rgba kInk{0.1f, 0.1f, 0.12f, 1};
const Rgba kLight{1, 1, 1, 1};
const Rgba kAccent{0.95f, 0.7f, 0.1f, 1};
const Rgba kCloseFill{0.75f, 0.15f, 0.12f, 1};

// Draws `text` centred in the window rectangle, shrunk to fit its width.
void centred(UiPainter& p, std::string_view text, const UiPainter::Rect& r, float px, Rgba c) {
    // Takes the width as proportional to px: a text 200 wide at px 40 in a box 100 wide becomes 40
    // * 95 / 200 = 19. The test for a width above 0 guards the division.
    const float width = p.textWidth(text, px);
    if (width > r.width * 0.95f && width > 0) px *= r.width * 0.95f / width;
    p.text(text, r.x + (r.width - p.textWidth(text, px)) / 2, r.y + (r.height - px) / 2, px, c);
}

}  // namespace

SimulatedAdNetwork* AdOverlay::network(World& world) {
    Services* services = servicesOf(world);
    SimulatedAdNetwork* net = services ? services->simulatedAdNetwork() : nullptr;
    // Only a length of zero or less is replaced, so one set before stays.
    if (net && net->videoLength() <= 0) net->setVideoLength(kVideoSeconds);
    return net;
}

void AdOverlay::uiInUse(const std::vector<RectTransform::Rect>& rects) {
    inUse_.resize(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i)
        inUse_[i] = {rects[i].x, rects[i].y, rects[i].width, rects[i].height};
}

void AdOverlay::draw(World& world, UiPainter& painter, const CanvasMapping& mapping) {
    mapping_ = mapping;
    // Cleared before the early return, so drawn() is empty when there is no simulated network.
    drawn_.clear();
    SimulatedAdNetwork* net = network(world);
    if (!net) return;
    const RectTransform::Rect canvas = mapping.canvas();
    drawn_ = AdScreenLayout::layout(net->onScreen(), canvas.width, canvas.height, inUse_);
    for (const AdScreenPart& part : drawn_) {
        // From here on y runs down, so a larger share of the height is lower on the screen.
        const auto box = mapping.toWindow(
            RectTransform::Rect{part.box.x, part.box.y, part.box.width, part.box.height});
        const float unit = mapping.scale();
        if (part.ad.kind == AdKind::Banner) {
            painter.rect(box, kBannerEdge);
            const float edge = 4 * unit;
            painter.rect({box.x + edge, box.y + edge, box.width - 2 * edge, box.height - 2 * edge},
                         kBannerFill);
            // Follows the banner's height up to a cap: at scale 1 a box 90 high gives 28.8, one
            // 200 high gives 36, not 64.
            const float px = std::min(box.height * 0.32f, 36 * unit);
            centred(painter, part.title, {box.x, box.y, box.width, box.height * 0.55f}, px, kInk);
            centred(painter, part.detail,
                    {box.x, box.y + box.height * 0.45f, box.width, box.height * 0.5f}, px * 0.7f,
                    kInk);
            continue;
        }
        painter.rect(box, kCardFill);
        centred(painter, part.title, {box.x, box.y + box.height * 0.25f, box.width, 140 * unit},
                110 * unit, kAccent);
        centred(painter, part.detail, {box.x, box.y + box.height * 0.45f, box.width, 80 * unit},
                48 * unit, kLight);
        centred(painter, "This is a test ad of the simulated ad network.",
                {box.x, box.y + box.height * 0.58f, box.width, 60 * unit}, 34 * unit, kLight);
        const auto close =
            mapping.toWindow(RectTransform::Rect{part.closeButton.x, part.closeButton.y,
                                                 part.closeButton.width, part.closeButton.height});
        painter.rect(close, kCloseFill);
        centred(painter, part.closeLabel, close, 34 * unit, kLight);
    }
}

AdScreenLayout::Press AdOverlay::pressAt(const SimulatedAdNetwork& net, float x, float y) const {
    const RectTransform::Rect canvas = mapping_.canvas();
    const CanvasPoint at = mapping_.toCanvas(x, y);
    // Laid out afresh rather than read from drawn_, since an ad may have come or gone after the
    // last frame.
    return AdScreenLayout::press(
        AdScreenLayout::layout(net.onScreen(), canvas.width, canvas.height, inUse_), at.x, at.y);
}

bool AdOverlay::pointerDown(World& world, float x, float y) {
    SimulatedAdNetwork* net = network(world);
    if (!net) return false;
    const auto press = pressAt(*net, x, y);
    // Set on each down, so a press begun elsewhere clears an older mark.
    pressOnClose_ = press == AdScreenLayout::Press::Close;
    return press != AdScreenLayout::Press::ToTheGame;
}

bool AdOverlay::pointerUp(World& world, float x, float y) {
    SimulatedAdNetwork* net = network(world);
    if (!net) return false;
    const auto press = pressAt(*net, x, y);
    // A click: down and up both on the close button.
    if (press == AdScreenLayout::Press::Close && pressOnClose_) net->closeShown();
    // The up of a press begun on the close button is kept from the game even when the ad has ended
    // in between and the point now belongs to the game.
    const bool taken = press != AdScreenLayout::Press::ToTheGame || pressOnClose_;
    pressOnClose_ = false;
    return taken;
}

bool AdOverlay::key(World& world, std::string_view name) {
    SimulatedAdNetwork* net = network(world);
    if (!net || !net->blocksGameInput()) return false;
    if (name == "escape") net->closeShown();
    return true;
}

}  // namespace triform
