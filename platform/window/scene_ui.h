#pragma once
// The world's UI, drawn in scene order (a child over its parent, a later object over an
// earlier one): every object active in the hierarchy with a RectTransform shows its Image
// (sprite tinted by its colour, a flat rectangle without one), its Slider (track, fill and
// handle) and its Text or RichText, laid out in its rectangle on the window's canvas.
//
// Decisions of ours:
// - A button that does not take input is greyed out: its images and labels, and those of its
//   children, are drawn darker and half transparent.
// - Text wraps at word boundaries inside its rectangle and is placed by its alignment; a line
//   that does not fit the height is still drawn (cut text hides information). Spaces at the
//   start and end of a line take no room, so a label padded with spaces ("   300") sits where
//   its alignment puts its words.
// - A text label on an object without a RectTransform is laid out over the whole canvas (so a
//   scene still being laid out shows its words).
// - Rich text shows links underlined in a link colour unless a colour tag says otherwise; the
//   style tags other than colour are drawn as plain text.

#include <vector>

#include "platform/window/canvas_mapping.h"
#include "platform/window/pointer_router.h"
#include "platform/window/ui_painter.h"

namespace triform {

class World;
class TextureCache;
class Text;

class SceneUi {
public:
    explicit SceneUi(TextureCache& textures) : textures_(textures) {}

    /// Draws the world's widgets; `links` receives where each rich-text link was drawn.
    void draw(World& world, UiPainter& painter, const CanvasMapping& mapping,
              std::vector<LinkRegion>& links);

    /// A label laid out in `box` (window pixels): wrapped lines of runs, placed by alignment.
    /// Shared with overlays that draw their own texts. `links` may be null.
    struct Run {
        std::string text;
        Rgba color;
        std::string link;
    };
    static void drawText(UiPainter& painter, const std::vector<Run>& runs,
                         const UiPainter::Rect& box, float px, int alignment,
                         const CanvasMapping& mapping, const Ref<RichText>& label,
                         std::vector<LinkRegion>* links);

private:
    TextureCache& textures_;
    std::vector<Run> runs_;
};

}  // namespace triform
