/*
 * Rasterises shapes, block letters and other canvases into a float RGBA buffer and exports it as
 * bytes. A shape is a closure answering whether a point is inside; combinators wrap closures in
 * closures, and nothing touches pixels until Canvas::paint samples the result. Outlines and text
 * both go through paint, so they share its edge smoothing and blending, while draw blends another
 * canvas pixel by pixel. Every call changes the pixels in place, so call order is stacking order,
 * and shade darkens only what is already there. Colours are stored with straight, not
 * premultiplied, alpha.
 */
#include "tools/assetgen/painter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assetgen {

// Channels are not clamped here; out-of-range values survive in the float canvas until rgba()
// clamps them.
Color rgb(int r, int g, int b, int a) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
}

// Alpha is mixed too, and t is not clamped, so values outside 0 to 1 extrapolate.
Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Compares squared distances, which spares a square root for each sample.
Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape ring(float cx, float cy, float r0, float r1) {
    return [=](float x, float y) {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= r0 * r0 && d <= r1 * r1;
    };
}

Shape rect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

Shape roundRect(float x0, float y0, float x1, float y1, float radius) {
    return [=](float x, float y) {
        // qx and qy measure how far the point lies past the corner circle's centre, and are 0
        // along the straight parts. With corners (0, 0) and (10, 10) and radius 3, point (1, 1)
        // gives 2, 2 and 8 <= 9, inside; (0.5, 0.5) gives 12.5, outside.
        const float qx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
        const float qy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= radius * radius;
    };
}

// Even-odd rule: a ray towards +x flips `inside` at each edge it crosses, so self-overlapping
// areas become holes. The outline closes itself because j starts at the last point. An empty list
// contains nothing, as the loop never runs.
Shape polygon(std::vector<std::pair<float, float>> points) {
    return [p = std::move(points)](float x, float y) {
        bool inside = false;
        for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            const auto [xi, yi] = p[i];
            const auto [xj, yj] = p[j];
            // The half-open test on y counts a vertex shared by two edges consistently and skips
            // horizontal edges, so yj - yi is never zero in the division.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

Shape line(float x0, float y0, float x1, float y1, float width) {
    return [=](float x, float y) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float len2 = dx * dx + dy * dy;
        // t is the sample's projection onto the segment. A zero-length segment takes t = 0 and
        // paints a round dot.
        float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
        // Clamping to the end points gives the line round caps that reach half the width beyond
        // them.
        t = std::clamp(t, 0.0f, 1.0f);
        const float px = x0 + t * dx - x, py = y0 + t * dy - y;
        // Half the width squared: width 4 gives 16 * 0.25 = 4, a reach of 2 pixels.
        return px * px + py * py <= width * width * 0.25f;
    };
}

// The closure keeps its own copies of both shapes, so the arguments need not outlive the call.
Shape unite(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}

Shape subtract(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

Shape placed(Shape s, const Place& at) {
    // Maps the canvas point back into the figure's units, the inverse of the placement: with scale
    // 2 and dx 10, pixel x 14 tests figure x 2. The scale must not be zero.
    return [=](float x, float y) { return s((x - at.dx) / at.scale, (y - at.dy) / at.scale); };
}

// Starts fully transparent. Pixels are stored row by row, so (x, y) is at y * width + x.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
              Color{0, 0, 0, 0}) {}

void Canvas::fill(Color c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
}

void Canvas::paint(const Shape& s, Color c) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += s(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                              static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f);
            if (hits == 0) continue;
            // Coverage scales the alpha: an opaque colour with 8 of 16 samples inside blends at
            // 0.5.
            const float k = c.a * static_cast<float>(hits) / 16.0f;
            Color& d = pixels_[static_cast<std::size_t>(y * width_ + x)];
            // Source-over blending. Dividing by the resulting alpha keeps the colour straight, so
            // a half-covered edge on an empty canvas keeps the full colour at alpha 0.5 instead of
            // darkening.
            const float outA = k + d.a * (1 - k);
            if (outA <= 0) continue;
            d.r = (c.r * k + d.r * d.a * (1 - k)) / outA;
            d.g = (c.g * k + d.g * d.a * (1 - k)) / outA;
            d.b = (c.b * k + d.b * d.a * (1 - k)) / outA;
            d.a = outA;
        }
    }
}

void Canvas::paintOutlined(const Shape& s, Color c, Color outline, float border) {
    // The outline is the shape tested at a ring of offsets around each point.
    std::array<std::pair<float, float>, 8> offsets;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // Eighths of a full turn, in radians.
        const float a = static_cast<float>(i) * 0.7853982f;
        offsets[i] = {border * std::cos(a), border * std::sin(a)};
    }
    // The outline pass also fills the interior, so it must come before the shape itself; a
    // translucent `c` lets the outline colour show through.
    paint(
        [&](float x, float y) {
            if (s(x, y)) return true;
            for (const auto& [ox, oy] : offsets)
                if (s(x + ox, y + oy)) return true;
            return false;
        },
        outline);
    paint(s, c);
}

namespace {

// Block letters, five columns by seven rows, one text row per glyph row ('#' is ink).
struct Glyph {
    char c;
    // Each row needs five characters, because text() indexes columns 0 to 4 without checking the
    // length.
    std::array<const char*, 7> rows;
};

// Keep the count equal to the entries: a larger one would leave trailing glyphs with null rows.
constexpr std::array<Glyph, 23> kGlyphs{{
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ### "}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "##  #", "# # #", "#  ##", "#   #", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "## ##", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'C', {" ####", "#    ", "#    ", "#    ", "#    ", "#    ", " ####"}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
}};

const Glyph* glyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

void Canvas::text(std::string_view s, float cx, float top, float size, Color c) {
    // Letters are five cells wide with one cell between them. At size 14 a cell is 2 and the
    // advance 12, so two letters span 24 - 2 = 22 and start 11 left of cx.
    const float cell = size / 7.0f;
    const float advance = cell * 6.0f;
    const float left = cx - (advance * static_cast<float>(s.size()) - cell) / 2.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const Glyph* g = glyph(s[i]);
        // A character without a glyph, lowercase included, draws nothing but still takes up its
        // advance.
        if (!g) continue;
        const float x0 = left + advance * static_cast<float>(i);
        paint(
            [=](float x, float y) {
                // Floor before the cast matters: plain truncation would turn -0.5 into column 0
                // and widen the glyph to the left.
                const int col = static_cast<int>(std::floor((x - x0) / cell));
                const int row = static_cast<int>(std::floor((y - top) / cell));
                if (col < 0 || col >= 5 || row < 0 || row >= 7) return false;
                return g->rows[static_cast<std::size_t>(row)][col] == '#';
            },
            c);
    }
}

void Canvas::draw(const Canvas& src, float x, float y, float w, float h) {
    for (int py = 0; py < height_; ++py) {
        for (int px = 0; px < width_; ++px) {
            // Works backwards from each destination pixel centre to a 0 to 1 position in the
            // source, then takes the nearest source pixel without filtering. Parts of the
            // rectangle off this canvas are never visited.
            const float u = (static_cast<float>(px) + 0.5f - x) / w;
            const float v = (static_cast<float>(py) + 0.5f - y) / h;
            if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
            const Color& c = src.pixels_[static_cast<std::size_t>(
                static_cast<int>(v * static_cast<float>(src.height_)) * src.width_ +
                static_cast<int>(u * static_cast<float>(src.width_)))];
            Color& d = pixels_[static_cast<std::size_t>(py * width_ + px)];
            const float outA = c.a + d.a * (1 - c.a);
            if (outA <= 0) continue;
            d.r = (c.r * c.a + d.r * d.a * (1 - c.a)) / outA;
            d.g = (c.g * c.a + d.g * d.a * (1 - c.a)) / outA;
            d.b = (c.b * c.a + d.b * d.a * (1 - c.a)) / outA;
            d.a = outA;
        }
    }
}

void Canvas::shade(float amount) {
    for (int y = 0; y < height_; ++y) {
        // The top row keeps its colour; the last falls just short of `amount`: 0.5 over 100 rows
        // leaves a factor of 0.505. Alpha is untouched.
        const float k = 1.0f - amount * static_cast<float>(y) / static_cast<float>(height_);
        for (int x = 0; x < width_; ++x) {
            Color& p = pixels_[static_cast<std::size_t>(y * width_ + x)];
            p.r *= k;
            p.g *= k;
            p.b *= k;
        }
    }
}

std::vector<std::uint8_t> Canvas::rgba() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 4);
    auto byte = [](float v) {
        // Clamping first keeps the cast from wrapping, and rounding rather than truncating returns
        // the channel values given to rgb() unchanged.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (const Color& p : pixels_) {
        out.push_back(byte(p.r));
        out.push_back(byte(p.g));
        out.push_back(byte(p.b));
        out.push_back(byte(p.a));
    }
    return out;
}

}  // namespace assetgen
