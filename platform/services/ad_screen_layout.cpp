#include "platform/services/ad_screen_layout.h"

#include <cmath>
#include <optional>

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

bool overlaps(const AdScreenBox& a, const AdScreenBox& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// A little slack for rectangles laid out in floats that only touch.
constexpr float kTouch = 0.01f;

bool isClear(const AdScreenBox& box, float W, float H, const std::vector<AdScreenBox>& taken) {
    if (box.x < -kTouch || box.y < -kTouch || box.x + box.width > W + kTouch ||
        box.y + box.height > H + kTouch)
        return false;
    const AdScreenBox inner{box.x + kTouch, box.y + kTouch, box.width - 2 * kTouch,
                            box.height - 2 * kTouch};
    for (const AdScreenBox& t : taken)
        if (overlaps(inner, t)) return false;
    return true;
}

// The place for a box at `at` (its anchor) clear of `taken`: the anchor, else the nearest place
// along its row (same y) or its column (same x) that touches the canvas's edge or an obstacle.
std::optional<AdScreenBox> place(AdScreenBox at, float W, float H,
                                 const std::vector<AdScreenBox>& taken) {
    if (isClear(at, W, H, taken)) return at;
    std::vector<float> xs{0, W - at.width}, ys{0, H - at.height};
    for (const AdScreenBox& t : taken) {
        xs.push_back(t.x - at.width);
        xs.push_back(t.x + t.width);
        ys.push_back(t.y - at.height);
        ys.push_back(t.y + t.height);
    }
    // A banner anchored at an edge stays in that edge's half of the screen: a top banner does
    // not end up at the bottom, a left one at the right.
    const auto sameHalf = [](float anchored, float candidate, float size, float span) {
        const float centre = candidate + size / 2;
        if (std::fabs(anchored) < kTouch) return centre <= span / 2;
        if (std::fabs(anchored + size - span) < kTouch) return centre >= span / 2;
        return true;
    };
    std::optional<AdScreenBox> best;
    float bestDistance = 0;
    const auto consider = [&](AdScreenBox b, float distance) {
        if (!sameHalf(at.x, b.x, at.width, W) || !sameHalf(at.y, b.y, at.height, H)) return;
        if ((best && distance >= bestDistance) || !isClear(b, W, H, taken)) return;
        best = b;
        bestDistance = distance;
    };
    for (float x : xs) consider({x, at.y, at.width, at.height}, std::fabs(x - at.x));
    for (float y : ys) consider({at.x, y, at.width, at.height}, std::fabs(y - at.y));
    return best;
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
                                                 float height,
                                                 const std::vector<AdScreenBox>& inUse) {
    std::vector<AdScreenPart> parts;
    parts.reserve(onScreen.size());
    std::vector<AdScreenBox> taken = inUse;  // the UI, then each banner as it is placed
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
            const std::optional<AdScreenBox> room = place(part.box, width, height, taken);
            if (!room) continue;
            part.box = *room;
            taken.push_back(part.box);
        } else {
            part.box = {0, 0, width, height};
            part.closeButton = {width - kCloseWidth - kCloseMargin,
                                height - kCloseHeight - kCloseMargin, kCloseWidth, kCloseHeight};
            part.closeLabel = "CLOSE";
            if (ad.kind == AdKind::Rewarded) {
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
