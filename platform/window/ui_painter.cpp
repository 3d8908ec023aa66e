#include "platform/window/ui_painter.h"

#include "platform/window/utf8.h"

#include <stb_truetype.h>
#include "platform/window/gl_api.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace triform {

namespace {

// Maps window pixels with y down to clip space with y up: in an 800 x 600 window the point (200,
// 150) lands at (-0.5, 0.5).
const char* kVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv; out vec4 vColor;
void main() {
    vUv = aUv; vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
})";

// Glyph texels are white with coverage in alpha, so this one product serves both tinted images and
// coloured text.
const char* kFs = R"(#version 330 core
in vec2 vUv; in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = vColor * texture(uTex, vUv); })";

// Plain rectangles (the white texture) skip the texture tap.
const char* kSolidFs = R"(#version 330 core
in vec2 vUv; in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; })";

constexpr unsigned kFirst = 32, kCount = 224;

}  // namespace

UiPainter::UiPainter() {
    std::string e;
    if (!program_.build(kVs, kFs, e) || !solid_.build(kVs, kSolidFs, e)) error_ = e;
    screen_ = program_.uniform("uScreen");
    solidScreen_ = solid_.uniform("uScreen");
    program_.use();
    glUniform1i(program_.uniform("uTex"), 0);
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    setFloatAttributes({2, 2, 4});
    glBindVertexArray(0);

    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);

    // A widget is drawn at one scale all over, so the nearest mipmap level, filtered, looks as
    // the blend of two would: half the texel reads of the textures' own trilinear filter.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The same filter on one level chosen beforehand (see image()).
    glGenSamplers(1, &levelSampler_);
    glSamplerParameteri(levelSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(levelSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(levelSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(levelSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);

    // The font: packed once; white texels whose alpha is the glyph's coverage. Text is drawn
    // smaller than it is packed, from the atlas's mipmaps, where glyphs packed side by side
    // would bleed into each other (a stray stroke beside a letter, a letter's edge lost): each
    // glyph keeps kGlyphPadding empty texels around it, which stays at least one texel at the
    // smallest level drawn from.
    std::ifstream in(kFontFile, std::ios::binary);
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    std::vector<unsigned char> alpha(static_cast<std::size_t>(atlasWidth_ * atlasHeight_));
    std::vector<stbtt_packedchar> packed(kCount);
    stbtt_fontinfo info;
    stbtt_pack_context pack;
    bool baked =
        !ttf.empty() && stbtt_InitFont(&info, ttf.data(), 0) &&
        stbtt_PackBegin(&pack, alpha.data(), atlasWidth_, atlasHeight_, 0, kGlyphPadding, nullptr);
    if (baked) {
        baked = stbtt_PackFontRange(&pack, ttf.data(), 0, bakedPx_, static_cast<int>(kFirst),
                                    static_cast<int>(kCount), packed.data()) != 0;
        stbtt_PackEnd(&pack);
    }
    if (!baked) {
        if (error_.empty()) error_ = std::string("cannot read the font ") + kFontFile;
    } else {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        ascent_ = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&info, bakedPx_);
    }
    for (const stbtt_packedchar& b : packed)
        glyphs_.push_back(
            {b.x0 * 1.0f, b.y0 * 1.0f, b.x1 * 1.0f, b.y1 * 1.0f, b.xoff, b.yoff, b.xadvance});
    std::vector<unsigned char> rgba(alpha.size() * 4, 255);
    for (std::size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
    glGenTextures(1, &font_);
    glBindTexture(GL_TEXTURE_2D, font_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlasWidth_, atlasHeight_, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kFontLevels - 1);
}

UiPainter::~UiPainter() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &font_);
    glDeleteSamplers(1, &sampler_);
    glDeleteSamplers(1, &levelSampler_);
}

bool UiPainter::ready(std::string& error) const {
    error = error_;
    return error_.empty();
}

void UiPainter::begin(int width, int height) {
    // At least 1, because the vertex shader divides by the screen size.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    solid_.use();
    glUniform2f(solidScreen_, static_cast<float>(width_), static_cast<float>(height_));
    program_.use();
    glUniform2f(screen_, static_cast<float>(width_), static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, sampler_);
    // No quad carries texture 0, since image swaps it for white_, so the first quad sets current_
    // afresh.
    current_ = 0;
    batch_.clear();
}

void UiPainter::end() {
    flush();
    // A bound sampler overrides the textures' own filters, so it is released for whatever draws
    // next.
    glBindSampler(0, 0);
    glDisable(GL_BLEND);
}

void UiPainter::flush() {
    if (batch_.empty()) return;
    if (current_ == white_) {
        solid_.use();
    } else {
        program_.use();
        glBindTexture(GL_TEXTURE_2D, current_);
    }
    if (level_.level >= 0) {
        glBindSampler(0, levelSampler_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, level_.level);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level_.level);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(float)),
                 batch_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size() / 8));
    if (level_.level >= 0) {  // the texture as it was
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level_.maxLevel);
        glBindSampler(0, sampler_);
    }
    glBindVertexArray(0);
    batch_.clear();
}

void UiPainter::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     Rgba c, unsigned texture) {
    if (texture != current_) {
        flush();
        current_ = texture;
        level_ = {};
    }
    const float v[6][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1},
                           {x0, y0, u0, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    for (const auto& p : v)
        batch_.insert(batch_.end(), {p[0], p[1], p[2], p[3], c.r, c.g, c.b, c.a});
}

void UiPainter::turnedQuad(const Rect& r, float degrees, Rgba c) {
    // Window pixels run y down, so a turn anticlockwise on screen is clockwise in them.
    const float a = -degrees * 3.14159265f / 180.0f;
    const float cs = std::cos(a), sn = std::sin(a);
    const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
    const auto corner = [&](float dx, float dy, float u, float v) {
        const float x = dx * r.width * 0.5f, y = dy * r.height * 0.5f;
        batch_.insert(batch_.end(),
                      {cx + x * cs - y * sn, cy + x * sn + y * cs, u, v, c.r, c.g, c.b, c.a});
    };
    corner(-1, -1, 0, 0);
    corner(1, -1, 1, 0);
    corner(1, 1, 1, 1);
    corner(-1, -1, 0, 0);
    corner(1, 1, 1, 1);
    corner(-1, 1, 0, 1);
}

void UiPainter::rect(const Rect& r, Rgba color) {
    quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, color, white_);
}

UiPainter::Level UiPainter::levelFor(unsigned texture, float width, float height) const {
    // The sampler's choice for a quad of one scale all over: log2 of the texels per pixel along
    // the axis that shrinks most, rounded to the nearest level. Near a rounding edge the
    // rasteriser's own arithmetic might choose the other level: it chooses there.
    int w = 0, h = 0, maxLevel = 0;
    glBindTexture(GL_TEXTURE_2D, texture);  // flush() binds the batch's texture again
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
    if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return {};
    const float lod =
        std::log2(std::max(static_cast<float>(w) / width, static_cast<float>(h) / height));
    if (std::fabs(lod - std::floor(lod) - 0.5f) < 0.05f) return {};
    int top = 0;  // the smallest level of a full chain
    for (int m = std::max(w, h); m > 1; m /= 2) ++top;
    const int level = lod <= 0 ? 0 : static_cast<int>(std::floor(lod + 0.5f));
    return {std::min({level, top, maxLevel}), maxLevel};
}

void UiPainter::image(const Rect& r, unsigned texture, Rgba tint, float degrees) {
    if (!texture) {
        rect(r, tint);
        return;
    }
    const Level level = levelFor(texture, r.width, r.height);
    if (texture != current_ || level.level != level_.level) {
        flush();
        current_ = texture;
        level_ = level;
    }
    // Texture rows run bottom to top in GL: the image's first row is its top.
    if (degrees != 0)
        turnedQuad(r, degrees, tint);
    else
        quad(r.x, r.y, r.x + r.width, r.y + r.height, 0, 0, 1, 1, tint, texture);
}

// Codepoints outside 32 to 255 show as '?', which keeps the index within the table: 'A' is 65 and
// reads entry 33, the euro sign 8364 reads entry 31.
const UiPainter::Glyph& UiPainter::glyph(unsigned codepoint) const {
    if (codepoint < kFirst || codepoint >= kFirst + kCount) codepoint = '?';
    return glyphs_[codepoint - kFirst];
}

// Adds the advances at the baked size, then scales once: a sum of 96 at 24 pixels is 96 * 24 / 48
// = 48. The loop ends because nextCodepoint moves i by at least one byte.
float UiPainter::textWidth(std::string_view text, float px) const {
    if (glyphs_.empty()) return 0;
    float w = 0;
    for (std::size_t i = 0; i < text.size();) w += glyph(nextCodepoint(text, i)).advance;
    return w * px / bakedPx_;
}

// A line break is below 32 and would draw as '?', so callers split lines first.
void UiPainter::text(std::string_view text, float x, float y, float px, Rgba color) {
    if (glyphs_.empty()) return;
    const float s = px / bakedPx_;
    const float baseline = y + ascent_ * s;
    const float iu = 1.0f / static_cast<float>(atlasWidth_);
    const float iv = 1.0f / static_cast<float>(atlasHeight_);
    for (std::size_t i = 0; i < text.size();) {
        const unsigned cp = nextCodepoint(text, i);
        const Glyph& g = glyph(cp);
        const float x0 = x + g.xoff * s, y0 = baseline + g.yoff * s;
        const float x1 = x0 + (g.x1 - g.x0) * s, y1 = y0 + (g.y1 - g.y0) * s;
        // Glyphs without a box, such as a space, only advance x.
        if (g.x1 > g.x0)
            quad(x0, y0, x1, y1, g.x0 * iu, g.y0 * iv, g.x1 * iu, g.y1 * iv, color, font_);
        x += g.advance * s;
    }
}

}  // namespace triform
