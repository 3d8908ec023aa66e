#pragma once
// Flat 2D drawing on top of the 3D view, in window pixels (origin upper-left, y down):
// rectangles, textured rectangles and text in DejaVu Sans (rasterised once with stb_truetype).
// The scene's UI is drawn with it, and so can any overlay drawn above the scene's UI (ads).
// Quads are batched and sent when the texture changes or at end().
//
// Decisions of ours:
// - An image is drawn from the nearest mipmap level of its texture (see the sampler in the
//   constructor). That level is chosen here, as the sampler would choose it, and the texture is
//   drawn from that level alone: a software rasteriser then skips working out the level for
//   every pixel (the same pixels, in less time). Where the choice lies within 0.05 of a
//   rounding edge the sampler chooses, as before.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/gl_program.h"

namespace triform {

/// RGBA, 0 to 1.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    static Rgba of(Vec3 c, float a = 1) { return {c.x, c.y, c.z, a}; }
};

class UiPainter {
public:
    /// The font file (DejaVu Sans from fonts-dejavu-core).
    static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    /// Needs a current GL 3.3 core context.
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    /// False with `error` when the font or the shaders could not be made.
    bool ready(std::string& error) const;

    /// Starts a frame of `width` x `height` window pixels (blending on, depth off).
    void begin(int width, int height);
    /// Sends what is left.
    void end();

    /// Window pixel rectangles: x, y of the upper-left corner, width, height.
    using Rect = RectTransform::Rect;
    void rect(const Rect& r, Rgba color);
    /// `degrees`: turned anticlockwise on screen about the rectangle's centre.
    void image(const Rect& r, unsigned texture, Rgba tint, float degrees = 0);
    /// Width in pixels of `text` (UTF-8) at a line height of `px` pixels.
    float textWidth(std::string_view text, float px) const;
    /// Draws one line of `text` with its top at y.
    void text(std::string_view text, float x, float y, float px, Rgba color);

private:
    struct Glyph {
        float x0, y0, x1, y1;  // atlas texels
        float xoff, yoff, advance;
    };
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              Rgba c, unsigned texture);
    /// The rectangle's quad turned about its centre, texture corners (0, 0) to (1, 1).
    void turnedQuad(const Rect& r, float degrees, Rgba c);
    struct Level {         // the mipmap level an image is drawn from
        int level = -1;    // -1: the sampler chooses per pixel
        int maxLevel = 0;  // the texture's own highest level, put back after the draw
    };
    Level levelFor(unsigned texture, float width, float height) const;
    void flush();
    const Glyph& glyph(unsigned codepoint) const;

    GlProgram program_, solid_;  // textured; plain colour
    int screen_ = -1, solidScreen_ = -1;
    std::string error_;
    unsigned vao_ = 0, vbo_ = 0, white_ = 0, font_ = 0, sampler_ = 0;
    unsigned current_ = 0;
    Level level_;  // of the batch
    unsigned levelSampler_ = 0;
    int width_ = 1, height_ = 1;
    std::vector<float> batch_;
    std::vector<Glyph> glyphs_;  // codepoints 32..255
    // Empty texels around each glyph in the font atlas, and the mipmap levels text is drawn
    // from: 8 texels at level 0 are still one at level 3 (text at an eighth of bakedPx_).
    static constexpr int kGlyphPadding = 8, kFontLevels = 4;
    float bakedPx_ = 48, ascent_ = 38;
    int atlasWidth_ = 1024, atlasHeight_ = 512;
};

}  // namespace triform
