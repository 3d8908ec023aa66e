#pragma once
// The part of the UI a player uses right now, for whatever must keep clear of it (the ad
// overlay's banners): every button and slider a press reaches (one under a dialogue's backdrop
// does not count), every link of a rich-text label as it was drawn, and every dialogue or
// panel holding one of those controls (an object with an image whose subtree holds a reachable
// control, so its frame, title and texts count as a whole). Full-screen backdrops and
// backgrounds hold no control and leave the screen free.

#include <vector>

#include "platform/window/pointer_router.h"

namespace triform {

class World;

/// Fills `out` (cleared first; its capacity is kept, so a frame allocates nothing once it has
/// grown) with the rectangles in use, canvas units, on `router`'s canvas.
void uiInUse(World& world, const PointerRouter& router, const std::vector<LinkRegion>& links,
             std::vector<RectTransform::Rect>& out);

}  // namespace triform
