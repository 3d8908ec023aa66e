/*
 * Turns each active object into painter calls: draw() finds its window rectangle and greying,
 * paints image, then slider, then hands its label to drawText() as coloured runs. drawText() makes
 * two passes, first breaking the runs into measured lines, then placing and painting them, since
 * alignment needs the line count and full widths. Calls belong between the painter's begin() and
 * end(), which empty and flush the batch the quads go into.
 */
#include "platform/window/scene_ui.h"

#include <algorithm>

#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/slider.h"
#include "platform/window/texture_cache.h"

namespace triform {

namespace {

const Rgba kLink{0.45f, 0.75f, 1.0f, 1.0f};

// The nearest button decides, starting at the object itself: a usable button inside a disabled one
// is not greyed, as the search stops at the first one found.
bool greyedOut(const SceneObject& o) {
    for (const SceneObject* p = &o; p; p = p->parent())
        if (const auto* b = p->getComponent<Button>()) return !b->interactable || !b->enabled();
    return false;
}

// Lifts darks as well as dimming brights, which flattens contrast: 1.0 becomes 0.65, 0 becomes
// 0.15, and full alpha becomes 0.55.
Rgba grey(Rgba c, bool greyed) {
    if (!greyed) return c;
    return {c.r * 0.5f + 0.15f, c.g * 0.5f + 0.15f, c.b * 0.5f + 0.15f, c.a * 0.55f};
}

struct Word {
    std::size_t run;
    std::string text;
    // Excludes the space that follows, so wrapping and underlining can count it separately.
    float width;
    bool space;  // a space follows
};

}  // namespace

void SceneUi::drawText(UiPainter& painter, const std::vector<Run>& runs, const UiPainter::Rect& box,
                       float px, int alignment, const CanvasMapping& mapping,
                       const Ref<RichText>& label, std::vector<LinkRegion>* links) {
    // Words (split at spaces and line breaks) and forced line ends.
    struct Line {
        std::vector<Word> words;
        float width = 0;
    };
    // One line from the start keeps lines.back() valid before the first word.
    std::vector<Line> lines(1);
    const float spaceWidth = painter.textWidth(" ", px);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const std::string& t = runs[r].text;
        std::size_t i = 0;
        // After a final separator i equals t.size(); the search then finds nothing, the word is
        // empty and the loop ends.
        while (i <= t.size()) {
            const std::size_t end = t.find_first_of(" \n", i);
            const std::size_t stop = end == std::string::npos ? t.size() : end;
            std::string w = t.substr(i, stop - i);
            const bool space = end != std::string::npos && t[end] == ' ';
            // A line's leading spaces take no room (nor do its trailing ones, below): a
            // centred "   300" is centred on its digits.
            const bool leading = w.empty() && lines.back().words.empty();
            if ((!w.empty() || space) && !leading) {
                const float width = painter.textWidth(w, px);
                Line& line = lines.back();
                // The following space is left out of the test, so a word that just fits stays:
                // with 60 of 100 used, a word 40 wide does not wrap. A word wider than the box is
                // put on a fresh line, unsplit.
                const float needed = line.width + width;
                if (!line.words.empty() && needed > box.width && !w.empty()) lines.emplace_back();
                // Fetched again because emplace_back may move the lines and leave `line` dangling.
                Line& target = lines.back();
                target.words.push_back({r, w, width, space});
                target.width += width + (space ? spaceWidth : 0);
            }
            if (end == std::string::npos) break;
            if (t[end] == '\n') lines.emplace_back();
            i = end + 1;
        }
    }
    const float lineHeight = px * 1.2f;
    const float total = lineHeight * static_cast<float>(lines.size());
    // Alignment runs 0 to 8 through a 3 by 3 grid, row by row from the top left: 5 is column 2,
    // row 1, so right-aligned and vertically centred.
    const int column = alignment % 3, row = alignment / 3;
    float y = row == 0   ? box.y
              : row == 1 ? box.y + (box.height - total) * 0.5f
                         : box.y + box.height - total;
    for (const Line& line : lines) {
        float width = line.width;
        if (!line.words.empty() && line.words.back().space) width -= spaceWidth;
        float x = column == 0   ? box.x
                  : column == 1 ? box.x + (box.width - width) * 0.5f
                                : box.x + box.width - width;
        for (std::size_t k = 0; k < line.words.size(); ++k) {
            const Word& w = line.words[k];
            const Run& run = runs[w.run];
            painter.text(w.text, x, y + (lineHeight - px) * 0.5f, px, run.color);
            const float advance = w.width + (w.space ? spaceWidth : 0);
            if (!run.link.empty()) {
                // One unbroken line under a link of several words: the space to the next word
                // of the same link is underlined too.
                const bool linkGoesOn =
                    w.space && k + 1 < line.words.size() && line.words[k + 1].run == w.run;
                const float under = linkGoesOn ? advance : w.width;
                painter.rect({x, y + lineHeight * 0.92f, under, std::max(1.0f, px * 0.06f)},
                             run.color);
                if (links) {
                    // Bottom left and top right corners: window y runs down and canvas y up, so
                    // the height comes out positive. Each word adds its own region, which lets a
                    // wrapped link be hit on both lines.
                    const CanvasPoint a = mapping.toCanvas(x, y + lineHeight);
                    const CanvasPoint b = mapping.toCanvas(x + advance, y);
                    links->push_back({label, run.link, {a.x, a.y, b.x - a.x, b.y - a.y}});
                }
            }
            x += advance;
        }
        y += lineHeight;
    }
}

void SceneUi::draw(World& world, UiPainter& painter, const CanvasMapping& mapping,
                   std::vector<LinkRegion>& links) {
    links.clear();
    const RectTransform::Rect canvas = mapping.canvas();
    world.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        const auto* rt = o.getComponent<RectTransform>();
        // A label without a RectTransform (a scene still being laid out) reads over the whole
        // canvas; other widgets need their rectangle.
        if (!rt && !o.getComponent<Text>()) return;
        const UiPainter::Rect box = mapping.toWindow(rt ? rt->rect(canvas) : canvas);
        const bool greyed = greyedOut(o);
        if (const auto* image = o.getComponent<Image>(); image && image->enabled()) {
            const Rgba tint = grey(Rgba::of(image->color), greyed);
            // An unreadable file also takes this branch: the cache then returns a flat texture in
            // the sprite's colour, which the tint multiplies.
            if (image->sprite && !image->sprite->file.empty())
                painter.image(box, textures_.get(image->sprite.get()), tint, image->rotation);
            else if (image->sprite)
                painter.rect(box,
                             grey(Rgba::of(image->color.scaled(image->sprite->color)), greyed));
            else
                painter.rect(box, tint);
        }
        if (const auto* slider = o.getComponent<Slider>(); slider && slider->enabled()) {
            // A zero span would divide by zero, so it leaves the handle at the left end. For a
            // range of 0 to 10, value 2.5 gives t = 0.25, which fills 50 pixels of a 200 pixel
            // track.
            const float span = slider->maxValue - slider->minValue;
            const float t =
                span != 0 ? std::clamp((slider->value - slider->minValue) / span, 0.0f, 1.0f) : 0;
            const bool off = greyed || !slider->interactable;
            const float h = std::min(box.height, 16 * mapping.scale());
            const float cy = box.y + box.height * 0.5f;
            painter.rect({box.x, cy - h * 0.5f, box.width, h},
                         grey({0.15f, 0.15f, 0.2f, 0.9f}, off));
            painter.rect({box.x, cy - h * 0.5f, box.width * t, h}, grey({0.3f, 0.7f, 1, 1}, off));
            const float knob = std::min(box.height, 44 * mapping.scale());
            painter.rect({box.x + box.width * t - knob * 0.5f, cy - knob * 0.5f, knob, knob},
                         grey({0.95f, 0.95f, 0.95f, 1}, off));
        }
        const auto* text = o.getComponent<Text>();
        if (!text || !text->enabled()) return;
        runs_.clear();
        const Rgba base = grey(Rgba::of(text->color), greyed);
        Ref<RichText> label;
        if (const auto* rich = dynamic_cast<const RichText*>(text)) {
            label = Ref<RichText>(rich);
            for (const RichText::Span& s : rich->spans()) {
                // A span's own colour wins over the link colour; other spans take `base`, which is
                // already greyed and must not be greyed twice.
                Rgba c = s.hasColor ? grey(Rgba::of(s.color), greyed)
                                    : (s.link.empty() ? base : grey(kLink, greyed));
                runs_.push_back({s.text, c, s.link});
            }
        } else {
            runs_.push_back({text->text, base, {}});
        }
        drawText(painter, runs_, box, static_cast<float>(text->fontSize) * mapping.scale(),
                 static_cast<int>(text->alignment), mapping, label, &links);
    });
}

}  // namespace triform
