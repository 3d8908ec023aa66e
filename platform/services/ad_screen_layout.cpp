/*
 * Turns the ads on screen into rectangles and texts, and a press point into what it hits. layout()
 * keeps the order of its input, and press() walks that list from the end. Neither stores anything,
 * so press() needs the parts that belong to the canvas size in use.
 */
#include "platform/services/ad_screen_layout.h"

#include <cmath>

namespace triform {

namespace {

// The lower-left corner of a w x h box anchored at `position` on a W x H canvas.
void anchor(AdPosition position, float w, float h, float W, float H, float& x, float& y) {
    // Relies on AdPosition listing its nine values row by row from the top: BottomLeft is 6, which
    // gives column 0 and row 2.
    const int column = static_cast<int>(position) % 3;  // left, centre, right
    const int row = static_cast<int>(position) / 3;     // top, middle, bottom
    x = column == 0 ? 0 : column == 1 ? (W - w) / 2 : W - w;
    // y grows upward, so the top row gets the large y: a 640 x 100 box at Top on a 1920 x 1080
    // canvas lands at x 640, y 980.
    y = row == 0 ? H - h : row == 1 ? (H - h) / 2 : 0;
}

std::string kindText(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "Banner";
        case AdKind::Interstitial:
            return "Interstitial";
        case AdKind::Rewarded:
            return "Rewarded video";
    }
    return "Ad";
}

}  // namespace

std::vector<AdScreenPart> AdScreenLayout::layout(const std::vector<ScreenAd>& onScreen, float width,
                                                 float height) {
    std::vector<AdScreenPart> parts;
    parts.reserve(onScreen.size());
    for (const ScreenAd& ad : onScreen) {
        AdScreenPart part;
        part.ad = ad;
        part.title = "TEST AD";
        part.detail = kindText(ad.kind) + " " + ad.unitId;
        if (ad.kind == AdKind::Banner) {
            part.box.width = static_cast<float>(ad.size.width) * kCanvasUnitsPerAdUnit;
            part.box.height = static_cast<float>(ad.size.height) * kCanvasUnitsPerAdUnit;
            anchor(ad.position, part.box.width, part.box.height, width, height, part.box.x,
                   part.box.y);
        } else {
            part.box = {0, 0, width, height};
            part.closeButton = {width - kCloseWidth - kCloseMargin,
                                height - kCloseHeight - kCloseMargin, kCloseWidth, kCloseHeight};
            part.closeLabel = "CLOSE";
            if (ad.kind == AdKind::Rewarded) {
                // Rounded up, so the text counts down to 1 and changes only when no time is left:
                // 0.2 shows as 1 s.
                const int left = static_cast<int>(std::ceil(ad.secondsLeft));
                part.detail += left > 0 ? " - the reward in " + std::to_string(left) + " s"
                                        : " - watch it to the end for the reward";
                part.closeLabel = "CLOSE (NO REWARD)";
            }
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

AdScreenLayout::Press AdScreenLayout::press(const std::vector<AdScreenPart>& parts, float x,
                                            float y) {
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {  // the top one first
        // Returns at the first full-screen part, so banners earlier in the list are not tested.
        if (it->ad.kind != AdKind::Banner)
            return it->closeButton.contains(x, y) ? Press::Close : Press::Taken;
        if (it->box.contains(x, y)) return Press::Taken;
    }
    return Press::ToTheGame;
}

}  // namespace triform
