#pragma once
// Screen layout of a widget, in reference pixels of a 1920 x 1080 canvas (x right, y up, the
// origin at the lower-left corner); a host scales the canvas to the real screen.
//
// The frame a widget is laid out in is its parent's rectangle when the parent object carries
// a RectTransform, else the whole canvas. The anchors pick a box inside that frame (x and y
// from 0 to 1; z unused):
// - anchorMin == anchorMax: the widget is `size` big, its centre `position` away from the
//   anchor point;
// - otherwise it stretches: the anchor box grown by `size`, its centre `position` away from the
//   anchor box's centre.

#include "platform/base/math.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class RectTransform : public Component {
public:
    static constexpr float kReferenceWidth = 1920.0f;
    static constexpr float kReferenceHeight = 1080.0f;

    /// A rectangle in reference pixels: lower-left corner and extent.
    struct Rect {
        float x = 0, y = 0, width = 0, height = 0;
    };

    Vec3 anchorMin{0.5f, 0.5f, 0};
    Vec3 anchorMax{0.5f, 0.5f, 0};
    /// Offset of the centre from the anchors' reference point, in reference pixels.
    Vec3 position;
    /// Width and height in reference pixels (the growth of the anchor box when stretched).
    Vec3 size{100, 100, 0};

    /// The widget's rectangle on the reference canvas, through the parents' RectTransforms.
    Rect rect() const { return rect(Rect{0, 0, kReferenceWidth, kReferenceHeight}); }
    /// The same on a canvas of another shape (a host's screen: same height, wider or narrower).
    Rect rect(const Rect& canvas) const;

    static void reflect(ClassBuilder<RectTransform>& c);
};

}  // namespace triform
