#pragma once
// A small vector painter for the game's textures and icons: shapes given as inside tests in
// pixel coordinates, painted with 4 x 4 supersampling so edges come out smooth.

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace assetgen {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
};

/// Builds a colour from 0-255 channels.
Color rgb(int r, int g, int b, int a = 255);
/// Mixes two colours: t = 0 gives `a`, 1 gives `b`.
Color lerp(Color a, Color b, float t);

/// Inside test in pixel coordinates (x right, y down, pixel centres at +0.5).
using Shape = std::function<bool(float x, float y)>;

Shape circle(float cx, float cy, float r);
Shape ring(float cx, float cy, float r0, float r1);
Shape rect(float x0, float y0, float x1, float y1);
Shape roundRect(float x0, float y0, float x1, float y1, float radius);
Shape polygon(std::vector<std::pair<float, float>> points);
Shape line(float x0, float y0, float x1, float y1, float width);
Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);

/// Where a figure drawn in its own units goes on a canvas: `scale` pixels a unit, its origin
/// at pixel (dx, dy). {1, 0, 0} paints it as drawn.
struct Place {
    float scale = 1, dx = 0, dy = 0;
};
/// `s` moved and scaled to `at`.
Shape placed(Shape s, const Place& at);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    /// Fills every pixel.
    void fill(Color c);
    /// Paints `c` over the pixels inside `s` (alpha blended by coverage).
    void paint(const Shape& s, Color c);
    /// Paints `s` in `c` with a dark outline `border` pixels wide around it.
    void paintOutlined(const Shape& s, Color c, Color outline, float border);
    /// Writes `text` in the painter's own block letters, `size` pixels tall, centred on cx.
    void text(std::string_view text, float cx, float top, float size, Color c);
    /// Paints `src` scaled into the rectangle (x, y, w, h), blended by its alpha.
    void draw(const Canvas& src, float x, float y, float w, float h);
    /// Darkens towards the bottom by `amount` (0 to 1): a cheap light from above.
    void shade(float amount);
    /// 8-bit RGBA, rows top first.
    std::vector<std::uint8_t> rgba() const;

private:
    int width_, height_;
    std::vector<Color> pixels_;
};

}  // namespace assetgen
