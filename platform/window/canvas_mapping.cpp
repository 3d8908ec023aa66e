/*
 * Fits the canvas into a window with one scale and centring offsets, which the conversions apply
 * or undo while flipping y.
 */
#include "platform/window/canvas_mapping.h"

#include <algorithm>

namespace triform {

// Sizes below 1 count as 1, which keeps the divisions from meeting zero.
CanvasMapping::CanvasMapping(int width, int height)
    : windowWidth_(std::max(width, 1)), windowHeight_(std::max(height, 1)) {
    const float aspect = static_cast<float>(windowWidth_) / static_cast<float>(windowHeight_);
    canvasWidth_ = kHeight * std::clamp(aspect, kNarrowest, kWidest);
    // The smaller ratio makes both sides fit. A 1000 x 1000 window is held at 4:3: canvas width
    // 1440, scale 0.694, picture height 750, bars of 125 above and below.
    scale_ = std::min(static_cast<float>(windowWidth_) / canvasWidth_,
                      static_cast<float>(windowHeight_) / kHeight);
    offsetX_ = (static_cast<float>(windowWidth_) - canvasWidth_ * scale_) * 0.5f;
    offsetY_ = (static_cast<float>(windowHeight_) - kHeight * scale_) * 0.5f;
}

CanvasPoint CanvasMapping::toCanvas(float windowX, float windowY) const {
    return {(windowX - offsetX_) / scale_, kHeight - (windowY - offsetY_) / scale_};
}

CanvasPoint CanvasMapping::toWindow(float canvasX, float canvasY) const {
    return {offsetX_ + canvasX * scale_, offsetY_ + (kHeight - canvasY) * scale_};
}

RectTransform::Rect CanvasMapping::toWindow(const RectTransform::Rect& r) const {
    // Canvas y runs up, so the upper edge is y + height.
    const CanvasPoint topLeft = toWindow(r.x, r.y + r.height);
    return {topLeft.x, topLeft.y, r.width * scale_, r.height * scale_};
}

}  // namespace triform
