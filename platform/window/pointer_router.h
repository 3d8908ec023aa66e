#pragma once
// Pointers (the mouse and every finger on a touch screen) on the world's UI, through the same
// widget calls as the scenario runner's tap / press / release: a pointer that goes down on a
// button calls its pointer-down bindings, coming up calls the pointer-up bindings, and coming
// up over the same button also clicks it. Each pointer is followed on its own, so the
// accelerator and a steering button can be held together.
//
// What a pointer hits: the topmost (last in scene order) widget under it, active in the
// hierarchy, among images, buttons and sliders; from there the nearest button or slider on it
// or above it in the tree takes the press. An image with no control above it (a dialogue's
// backdrop) swallows the press, so controls under a dialogue stay untouched; an image that is
// no raycast target (a passing notice) lets it through. A refused press
// (greyed-out button) calls nothing. Links of rich-text labels are hit by the regions the UI
// drawer found when it laid the text out (setLinkRegions).
//
// Decisions of ours:
// - A slider follows the pointer along its long side while the pointer is down.
// - Lifting every pointer (liftAll, on focus loss) calls the pointer-up bindings, never a
//   click: a held accelerator lets go, nothing is pressed by accident.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/window/canvas_mapping.h"

namespace triform {

class World;
class Button;
class Slider;
class RichText;

/// Where one link of a rich-text label was drawn, in canvas units.
struct LinkRegion {
    Ref<RichText> label;
    std::string link;
    RectTransform::Rect rect;
};

class PointerRouter {
public:
    /// The canvas the UI is laid out on (from the window's size).
    void setMapping(const CanvasMapping& m) { mapping_ = m; }
    const CanvasMapping& mapping() const { return mapping_; }
    /// The link regions of the last drawn frame.
    void setLinkRegions(std::vector<LinkRegion> regions) { links_ = std::move(regions); }

    /// A pointer `id` goes down / moves / comes up at window pixel (x, y).
    void down(World& world, std::int64_t id, float x, float y);
    void move(World& world, std::int64_t id, float x, float y);
    void up(World& world, std::int64_t id, float x, float y);
    /// Every pointer comes up without a click.
    void liftAll();
    /// Number of pointers down now.
    std::size_t held() const { return pointers_.size(); }

    /// The control a press at canvas point p would reach (button or slider), or none.
    struct Hit {
        Button* button = nullptr;
        Slider* slider = nullptr;
        bool blocked = false;  // something without a control swallowed it
    };
    Hit hitAt(World& world, CanvasPoint p) const;

private:
    struct Pointer {
        std::int64_t id;
        Ref<Button> button;
        Ref<Slider> slider;
    };
    Pointer* find(std::int64_t id);
    void dragSlider(Slider& s, CanvasPoint p) const;

    CanvasMapping mapping_;
    std::vector<LinkRegion> links_;
    std::vector<Pointer> pointers_;
};

}  // namespace triform
