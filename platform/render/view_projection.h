#pragma once
// Where world points fall on the screen: the camera's view as the host draws it (perspective
// along the camera's forward axis, `Camera::fieldOfView` vertical, `Camera::aspect` wide), in
// view coordinates x and y from -1 to 1 across the view (left to right, bottom to top) and the
// depth in world units along the forward axis. Headless, so HUD components that pin a widget
// to a thing in the world test without a window.
//
// A point behind the camera has no place in the view; it keeps its side and height (x and y
// as if it stood one unit in front), so an edge marker still points the right way.

#include "platform/base/math.h"

namespace triform {

class Camera;

/// `point` (world) in `camera`'s view: x, y across the view, z the depth in units (negative
/// behind the camera).
Vec3 viewPoint(const Camera& camera, Vec3 point);
/// The same in a view `aspect` wide (width over height) instead of the camera's own.
Vec3 viewPoint(const Camera& camera, Vec3 point, float aspect);

/// True when a view point lies in the view: in front, between the clipping distances, x and y
/// within -1..1.
bool inView(const Camera& camera, Vec3 viewPoint);

/// The point where the line from the view's centre towards `viewPoint` leaves the view: x or y
/// at +-1 (z 0). Straight behind the camera (no side, no height) counts as below.
Vec3 edgeOfView(Vec3 viewPoint);

/// A view point as a canvas anchor (RectTransform anchors): 0..1 left to right, bottom to top.
inline Vec3 viewAnchor(Vec3 viewPoint) {
    return {0.5f + 0.5f * viewPoint.x, 0.5f + 0.5f * viewPoint.y, 0};
}

}  // namespace triform
