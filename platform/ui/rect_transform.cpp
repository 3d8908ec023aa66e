/*
 * Computes a widget's rectangle by first resolving its parent's, recursively up to the canvas.
 */
#include "platform/ui/rect_transform.h"

#include "platform/scene/registry.h"

namespace triform {

RectTransform::Rect RectTransform::rect(const Rect& canvas) const {
    Rect frame = canvas;
    // Only the direct parent counts: if it has no RectTransform, the frame is the whole canvas,
    // even when a grandparent has one.
    if (const SceneObject* parent = object().parent())
        if (const auto* p = parent->getComponent<RectTransform>()) frame = p->rect(canvas);
    const float left = frame.x + frame.width * anchorMin.x;
    const float right = frame.x + frame.width * anchorMax.x;
    const float bottom = frame.y + frame.height * anchorMin.y;
    const float top = frame.y + frame.height * anchorMax.y;
    // With the default anchors, size and position on 1920 x 1080, left and right are both 960, so
    // the width is 100 and x is 910. Anchors from 0 to 1 with size.x at -20 give a width of 1900
    // and x at 10.
    const float width = right - left + size.x;
    const float height = top - bottom + size.y;
    const float cx = (left + right) * 0.5f + position.x;
    const float cy = (bottom + top) * 0.5f + position.y;
    return {cx - width * 0.5f, cy - height * 0.5f, width, height};
}

void RectTransform::reflect(ClassBuilder<RectTransform>& c) {
    c.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("position", &RectTransform::position)
        .field("size", &RectTransform::size);
}

}  // namespace triform
