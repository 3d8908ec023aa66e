#pragma once
// How the UI canvas sits on the window. The canvas keeps the reference height (1080 units) and
// takes the window's shape, so widgets anchored to an edge stay on that edge on a wide phone
// and on a 4:3 tablet alike. Shapes beyond 4:3 .. 21:9 are held at the nearest end of that
// range and the canvas is centred with bars beside or above it.
//
// Window pixels have their origin at the upper-left corner, y down; canvas units at the
// lower-left corner, y up (as RectTransform).

#include "platform/ui/rect_transform.h"

namespace triform {

struct CanvasPoint {
    float x = 0, y = 0;
};

class CanvasMapping {
public:
    static constexpr float kNarrowest = 4.0f / 3.0f;
    static constexpr float kWidest = 21.0f / 9.0f;

    CanvasMapping() = default;
    /// The canvas for a window of `width` x `height` pixels.
    CanvasMapping(int width, int height);

    /// The canvas in its own units: origin 0, reference height, the window's width.
    RectTransform::Rect canvas() const { return {0, 0, canvasWidth_, kHeight}; }
    /// Window pixels per canvas unit.
    float scale() const { return scale_; }
    int windowWidth() const { return windowWidth_; }
    int windowHeight() const { return windowHeight_; }

    /// A window pixel position as a canvas position.
    CanvasPoint toCanvas(float windowX, float windowY) const;
    /// A canvas position as a window pixel position.
    CanvasPoint toWindow(float canvasX, float canvasY) const;
    /// A canvas rectangle as window pixels: x, y of the upper-left corner, width, height.
    RectTransform::Rect toWindow(const RectTransform::Rect& r) const;

private:
    static constexpr float kHeight = RectTransform::kReferenceHeight;
    int windowWidth_ = static_cast<int>(RectTransform::kReferenceWidth);
    int windowHeight_ = static_cast<int>(RectTransform::kReferenceHeight);
    float canvasWidth_ = RectTransform::kReferenceWidth;
    float scale_ = 1;
    float offsetX_ = 0, offsetY_ = 0;  // window pixels of the canvas's upper-left corner
};

}  // namespace triform
