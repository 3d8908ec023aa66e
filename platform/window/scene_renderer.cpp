/*
 * Draws one frame of a world: sun shadows, lit meshes, sky, lines and particles, optionally into a
 * multisampled framebuffer that is then resolved to the window. draw sets the order. collect turns
 * mesh renderers into items_, sortNearFirst orders them, cull marks which are seen and which cast,
 * and the passes read those marks along with viewProjection_, lightMatrix_ and the fog values set
 * earlier in the same frame. The passes hand GL state on to each other, so depth and blend
 * settings are put back by the pass that changed them. Construction, drawing and destruction need
 * the GL context current.
 */
#include "platform/window/scene_renderer.h"

#include "platform/window/gl_api.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "platform/render/atmosphere.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene/world.h"
#include "platform/window/gl_dialect.h"
#include "platform/window/model_cache.h"
#include "platform/window/texture_cache.h"

namespace triform {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kShadowSize = 1024;  // the lit shader's kStep is half a texel of it
// The shadow map's polygon offset against acne: 1.5 times the slope plus 3 steps of a 24-bit depth,
// written in the 16-bit map's steps (each 256 of those).
constexpr float kShadowSlopeOffset = 1.5f, kShadowUnitOffset = 3.0f / 256.0f;
// How far ahead of the camera the ground shows shadows (the box round that slice of the view is
// some 140 m across at the chase camera's field of view: 14 cm a texel); they fade out over
// the box's last tenth, as the fog closes in.
constexpr float kShadowDistance = 60.0f;
// The grid has 33 x 19 = 627 corners, few enough for the 16-bit indices built in the constructor.
constexpr int kSkyColumns = 32, kSkyRows = 18;
// acos(0.9985) = 0.0548, the lower edge of the smoothstep in kSunFs; change both together.
constexpr float kSunDiscRadius = 0.0548f;  // radians: where the disc's rim has faded out
constexpr float kFloorMargin = 0.06f;      // a shadow's sideways shift under this is not seen
const Vec3 kHorizon{0.78f, 0.86f, 0.94f};  // with no Atmosphere in the world, before a camera
constexpr float kGlowBehind = 0.6f;        // a glowing mesh's shade where something hides it

// The lit pass, lit per vertex: every mesh is faceted or finely tessellated and the sun has no
// highlight, so the vertex's light interpolated across a triangle is what the pixel would get,
// and the pixel is left with four shadow taps (each the sampler's own 2 x 2 filter), the fog and,
// for textured meshes only, the texture. kLitFs is preceded by "#define TEXTURED" for those.
const char* kLitVs = R"(#version 330 core
precision highp float;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aTint;
uniform mat4 uModel, uViewProj, uLight;
uniform mat3 uNormal;
uniform vec3 uSun, uEye, uColor;
out vec3 vToEye; out vec2 vUv; out vec3 vLight; out vec3 vAmbient; out vec3 vDirect;
out vec3 vTint; out float vPainted;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vToEye = uEye - w.xyz;
    vec3 n = normalize(uNormal * aNormal);
    if (dot(n, vToEye) < 0.0) n = -n;  // the far side of a plane seen from below
    vAmbient = mix(vec3(0.30, 0.28, 0.26), vec3(0.45, 0.50, 0.58), 0.5 + 0.5 * n.y);
    vDirect = vec3(1.0, 0.96, 0.88) * (0.8 * max(dot(n, -uSun), 0.0));
    // A model's painted parts take the renderer's colour (and texture); the rest keep their own.
    vTint = aTint.rgb * mix(vec3(1.0), uColor, aTint.a);
    vPainted = aTint.a;
    vUv = aUv;
    vLight = (uLight * w).xyz;  // an orthographic light: w stays 1
    gl_Position = uViewProj * w;
})";

// A uGlow of 1 gives the plain base colour: the first mix then ignores light and shadow, and clear
// is held at 1 against the fog. At 0 the usual shading applies.
const char* kLitFs = R"(
precision highp float;
precision highp sampler2DShadow;
in vec3 vToEye; in vec2 vUv; in vec3 vLight; in vec3 vAmbient; in vec3 vDirect;
in vec3 vTint; in float vPainted;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform vec3 uFog;
uniform float uFogDensity, uGlow;
out vec4 outColor;
void main() {
#ifdef TEXTURED
    vec3 base = vTint * mix(vec3(1.0), texture(uTex, vUv).rgb, vPainted);
#else
    vec3 base = vTint;
#endif
    // Four filtered taps a texel apart: each is the sampler's own 2 x 2 comparison, so together
    // they weigh a 3 x 3 tent of the map's texels, a soft edge instead of its stairs.
    const vec2 kStep = vec2(0.5 / 1024.0, 0.5 / 1024.0);  // half a texel of kShadowSize
    float sun = 0.25 * (texture(uShadow, vLight + vec3(kStep, 0.0)) +
                        texture(uShadow, vLight + vec3(-kStep.x, kStep.y, 0.0)) +
                        texture(uShadow, vLight + vec3(kStep.x, -kStep.y, 0.0)) +
                        texture(uShadow, vLight - vec3(kStep, 0.0)));
    // Towards the box's rim the shadow fades, so its edge is not seen as a line on the ground.
    vec2 off = abs(vLight.xy - 0.5) * 2.0;
    sun = mix(sun, 1.0, smoothstep(0.9, 1.0, max(off.x, off.y)));
    vec3 c = mix(base * (vAmbient + vDirect * sun), base, uGlow);
    float clear = max(exp2(-length(vToEye) * uFogDensity), uGlow);
    outColor = vec4(mix(uFog, c, clear), 1.0);
})";

const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel, uLight;
void main() { gl_Position = uLight * uModel * vec4(aPos, 1.0); })";

const char* kDepthFs = R"(#version 330 core
void main() {})";

// The sky: a grid over the screen at the far plane (drawn after the meshes, so only where
// nothing else is), its colour worked out at the grid's corners: the gradient from the horizon
// to the zenith and the glow round the sun change slowly across the screen. The sun's disc, sharp
// at its rim, is worked out per pixel on a small square round it, added on top.
const char* kSkyVs = R"(#version 330 core
layout(location = 0) in vec2 aNdc;
uniform mat4 uInverse;
uniform vec3 uEye, uSun, uHorizon, uZenith;
out vec3 vColor;
void main() {
    vec4 far = uInverse * vec4(aNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float up = dir.y;
    vec3 c = mix(uHorizon, uZenith, clamp(up * 1.8, 0.0, 1.0));
    if (up < 0.0) c = uHorizon * (1.0 + 0.6 * max(up, -0.33));
    float sun = max(dot(dir, -uSun), 0.0);
    vColor = c + vec3(1.0, 0.92, 0.75) * (sun * sun * sun * 0.08);
    gl_Position = vec4(aNdc, 1.0, 1.0);
})";

const char* kSkyFs = R"(#version 330 core
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); })";

// No vertex buffer: the corners come from gl_VertexID. 0, 1, 2, 3 give (-1, -1), (1, -1), (-1, 1),
// (1, 1), in the order a triangle strip wants, and are then scaled by uHalf about uCentre.
const char* kSunVs = R"(#version 330 core
uniform mat4 uInverse;
uniform vec2 uCentre, uHalf;
out vec4 vFar;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vec2 p = uCentre + corner * uHalf;
    vFar = uInverse * vec4(p, 1.0, 1.0);  // linear across the screen: divided per pixel
    gl_Position = vec4(p, 1.0, 1.0);
})";

// The smoothstep runs from 0.0548 radians off the sun's centre, where the disc is gone, to 0.0316,
// where it is full. Farther out the result is black, which the additive blend leaves unseen.
const char* kSunFs = R"(#version 330 core
in vec4 vFar;
uniform vec3 uEye, uSun;
out vec4 outColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uEye);
    float sun = max(dot(dir, -uSun), 0.0);
    outColor = vec4(vec3(1.0, 0.92, 0.75) * (smoothstep(0.9985, 0.9995, sun) * 1.2), 1.0);
})";

const char* kFlatVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
out vec3 vWorld;
void main() { vWorld = aPos; gl_Position = uViewProj * vec4(aPos, 1.0); })";

const char* kFlatFs = R"(#version 330 core
in vec3 vWorld;
uniform vec3 uColor, uEye, uFog;
uniform float uFogDensity;
out vec4 outColor;
void main() {
    float f = 1.0 - exp(-length(uEye - vWorld) * uFogDensity);
    outColor = vec4(mix(uColor, uFog, clamp(f, 0.0, 1.0)), 1.0);
})";

// A point's size in pixels is its world size times uPixels over the clip w, which is the depth
// ahead of the camera: 0.25 at 10 units with uPixels 624 gives 15.6. The clamp keeps distant
// points at least one pixel wide and near ones at most 64.
const char* kPointsVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in float aSize;
uniform mat4 uViewProj;
uniform float uPixels;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    gl_PointSize = clamp(uPixels * aSize / max(gl_Position.w, 0.1), 1.0, 64.0);
    vColor = aColor;
})";

// d runs from -1 to 1 across the point, so r is the squared distance from its centre. Corners
// beyond the circle are dropped and alpha falls to 0 at the rim; halfway out, r = 0.25 and 0.75 of
// it is left.
const char* kPointsFs = R"(#version 330 core
in vec4 vColor;
out vec4 outColor;
void main() {
    vec2 d = gl_PointCoord * 2.0 - 1.0;
    float r = dot(d, d);
    if (r > 1.0) discard;
    outColor = vec4(vColor.rgb, vColor.a * (1.0 - r));
})";

// Collects a shape as a plain triangle list, three vertices a triangle and nothing shared. Corners
// are passed counter-clockwise seen from outside, which the back-face culling in draw depends on.
struct Builder {
    struct V {
        float px, py, pz, nx, ny, nz, u, v;
    };
    std::vector<V> out;
    void tri(const V& a, const V& b, const V& c) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    }
    void quad(const V& a, const V& b, const V& c, const V& d) {
        tri(a, b, c);
        tri(a, c, d);
    }
};

Builder::V vert(Vec3 p, Vec3 n, float u, float v) {
    return {p.x, p.y, p.z, n.x, n.y, n.z, u, v};
}

void boxFaces(Builder& b) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // u only needs to be perpendicular to n: x for the top and bottom, y for the four sides.
        // As v is n x u, u x v points along n, and the corners come out counter-clockwise on all
        // six faces.
        const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 v = n.cross(u);
        const Vec3 c = n * 0.5f;
        b.quad(vert(c - u * 0.5f - v * 0.5f, n, 0, 0), vert(c + u * 0.5f - v * 0.5f, n, 1, 0),
               vert(c + u * 0.5f + v * 0.5f, n, 1, 1), vert(c - u * 0.5f + v * 0.5f, n, 0, 1));
    }
}

/// A ring-and-band body of revolution about y: `profile` gives (radius, y, normal radial part,
/// normal y) at t in [0, 1] from bottom to top.
template <class Profile>
void revolve(Builder& b, int rings, int segments, Profile profile) {
    // Each ring joins two profile samples, so rings sets how finely t is cut: 4 rings sample it at
    // 0, 0.25, 0.5, 0.75 and 1. Where the radius is 0, as at a sphere's poles, one triangle of
    // each quad collapses and covers practically nothing.
    for (int i = 0; i < rings; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(rings);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(rings);
        const auto p0 = profile(t0), p1 = profile(t1);
        for (int j = 0; j < segments; ++j) {
            const float a0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const float a1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
            const auto at = [&](const auto& p, float a, float t) {
                const float c = std::cos(a), s = std::sin(a);
                return vert({p[0] * c, p[1], p[0] * s}, {p[2] * c, p[3], p[2] * s}, a / (2 * kPi),
                            t);
            };
            // Up the side first, then round: with angles turning from x towards z, this order
            // faces outwards.
            b.quad(at(p0, a0, t0), at(p1, a0, t1), at(p1, a1, t1), at(p0, a1, t0));
        }
    }
}

void cylinderFaces(Builder& b, int segments) {
    using P = std::array<float, 4>;
    revolve(b, 1, segments, [](float t) { return P{0.5f, t - 0.5f, 1, 0}; });
    for (int j = 0; j < segments; ++j) {
        const float a0 = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const float a1 = 2 * kPi * static_cast<float>(j + 1) / static_cast<float>(segments);
        for (float y : {-0.5f, 0.5f}) {
            const Vec3 n{0, y * 2, 0};
            // Counter-clockwise seen from outside: the top cap runs the other way round.
            const float first = y < 0 ? a0 : a1, second = y < 0 ? a1 : a0;
            b.tri(vert({0, y, 0}, n, 0.5f, 0.5f),
                  vert({0.5f * std::cos(first), y, 0.5f * std::sin(first)}, n,
                       0.5f + 0.5f * std::cos(first), 0.5f + 0.5f * std::sin(first)),
                  vert({0.5f * std::cos(second), y, 0.5f * std::sin(second)}, n,
                       0.5f + 0.5f * std::cos(second), 0.5f + 0.5f * std::sin(second)));
        }
    }
}

std::vector<float> flatten(const Builder& b) {
    std::vector<float> f;
    f.reserve(b.out.size() * 8);
    for (const auto& v : b.out) f.insert(f.end(), {v.px, v.py, v.pz, v.nx, v.ny, v.nz, v.u, v.v});
    return f;
}

/// The upper-left 3x3 of m, inverted and transposed (normals under non-uniform scale).
std::array<float, 9> normalMatrix(const Mat4& m) {
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    // A scale of 0 on an axis makes the determinant 0; the replacement keeps the divisions finite.
    if (std::fabs(det) < 1e-12f) det = 1e-12f;
    // Inverse = adj / det, with adj the transpose of the cofactors; its transpose is the
    // cofactor matrix / det. Column-major for GL.
    return {A / det, B / det, C / det, D / det, E / det, F / det, G / det, H / det, I / det};
}

}  // namespace

namespace {

/// The radius of the sphere about the origin holding every vertex of `b`, and the half sizes
/// of the box about the origin that does.
float boundingRadius(const Builder& b, Vec3& extent) {
    float r2 = 0;
    extent = {};
    for (const auto& v : b.out) {
        r2 = std::max(r2, v.px * v.px + v.py * v.py + v.pz * v.pz);
        extent = {std::max(extent.x, std::fabs(v.px)), std::max(extent.y, std::fabs(v.py)),
                  std::max(extent.z, std::fabs(v.pz))};
    }
    return std::sqrt(r2);
}

unsigned makeMesh(const Builder& b, unsigned& vbo, int& count) {
    const std::vector<float> data = flatten(b);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    setFloatAttributes({3, 3, 2});
    glBindVertexArray(0);
    count = static_cast<int>(b.out.size());
    return vao;
}

}  // namespace

// Builds the programs, looks up the lit and sky uniforms once, then makes the shared shapes, the
// shadow map and the sky grid. A failed build does not throw: its message is kept in error_, which
// ready reports and which makes draw do no more than clear.
SceneRenderer::SceneRenderer(TextureCache& textures)
    : textures_(textures),
      models_(std::make_unique<ModelCache>(textures.folder(), textures.logger())) {
    std::string e;
    const std::string flatFs = std::string("#version 330 core\n") + kLitFs;
    const std::string texturedFs = std::string("#version 330 core\n#define TEXTURED\n") + kLitFs;
    if (!litFlat_.build(kLitVs, flatFs.c_str(), e) ||
        !litTextured_.build(kLitVs, texturedFs.c_str(), e) ||
        !depth_.build(kDepthVs, kDepthFs, e) || !sky_.build(kSkyVs, kSkyFs, e) ||
        !sun_.build(kSunVs, kSunFs, e) || !flat_.build(kFlatVs, kFlatFs, e) ||
        !points_.build(kPointsVs, kPointsFs, e))
        error_ = e;
    for (Lit* lit : {&flatLit_, &texturedLit_}) {
        const GlProgram& p = lit == &flatLit_ ? litFlat_ : litTextured_;
        lit->program = &p;
        lit->model = p.uniform("uModel");
        lit->normal = p.uniform("uNormal");
        lit->color = p.uniform("uColor");
        lit->viewProj = p.uniform("uViewProj");
        lit->light = p.uniform("uLight");
        lit->sun = p.uniform("uSun");
        lit->eye = p.uniform("uEye");
        lit->fog = p.uniform("uFog");
        lit->fogDensity = p.uniform("uFogDensity");
        lit->glow = p.uniform("uGlow");
        p.use();
        // The sampler units are set here once and drawItems must bind to match: the item's texture
        // on unit 0, the shadow map on unit 1.
        glUniform1i(p.uniform("uTex"), 0);
        glUniform1i(p.uniform("uShadow"), 1);
    }

    const auto make = [](const Builder& b) {
        Mesh m;
        m.vao = makeMesh(b, m.vbo, m.count);
        m.radius = boundingRadius(b, m.extent);
        return m;
    };
    {
        Builder b;
        boxFaces(b);
        box_ = make(b);
    }
    {
        Builder b;
        using P = std::array<float, 4>;
        revolve(b, 14, 24, [](float t) {
            // The angle runs from -90 to 90 degrees as t goes from 0 to 1, and on a sphere the
            // normal is the position's direction: at t = 0.5 the radius is 0.5 at y = 0, with a
            // level normal.
            const float a = kPi * (t - 0.5f);
            return P{0.5f * std::cos(a), 0.5f * std::sin(a), std::cos(a), std::sin(a)};
        });
        sphere_ = make(b);
    }
    {
        Builder b;
        cylinderFaces(b, 24);
        // b is reused below for the wheel, so the cylinder must be uploaded before its vertices
        // are changed.
        cylinder_ = make(b);
        // The wheel: the same cylinder lying along x (its axle).
        for (auto& v : b.out) {
            std::swap(v.px, v.py);
            std::swap(v.nx, v.ny);
        }
        // The swap mirrors the mesh: turn every triangle back to counter-clockwise.
        for (std::size_t i = 0; i + 2 < b.out.size(); i += 3) std::swap(b.out[i + 1], b.out[i + 2]);
        wheel_ = make(b);
    }
    {
        Builder b;
        const Vec3 n{0, 1, 0};
        b.quad(vert({-0.5f, 0, -0.5f}, n, 0, 0), vert({-0.5f, 0, 0.5f}, n, 0, 1),
               vert({0.5f, 0, 0.5f}, n, 1, 1), vert({0.5f, 0, -0.5f}, n, 1, 0));
        plane_ = make(b);
    }

    glGenFramebuffers(1, &shadowFbo_);
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowSize, kShadowSize, 0,
                 GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    // Linear filtering together with the compare mode below is what makes one texture() call in
    // kLitFs a blend of four depth comparisons instead of one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Outside the sun's box nothing is known to shade: the border's depth 1 reads as lit.
    const float border[4] = {1, 1, 1, 1};
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicVbo_);
    glGenVertexArrays(1, &emptyVao_);
    {
        // The sky's grid: kSkyColumns x kSkyRows cells over normalised device coordinates.
        std::vector<float> corners;
        std::vector<unsigned short> indices;
        for (int row = 0; row <= kSkyRows; ++row)
            for (int col = 0; col <= kSkyColumns; ++col)
                corners.insert(corners.end(), {2.0f * static_cast<float>(col) / kSkyColumns - 1,
                                               2.0f * static_cast<float>(row) / kSkyRows - 1});
        for (int row = 0; row < kSkyRows; ++row)
            for (int col = 0; col < kSkyColumns; ++col) {
                const auto at = [](int r, int c) {
                    // Corners are numbered row by row, 33 to a row: row 1, column 2 is 35.
                    return static_cast<unsigned short>(r * (kSkyColumns + 1) + c);
                };
                indices.insert(indices.end(),
                               {at(row, col), at(row, col + 1), at(row + 1, col + 1), at(row, col),
                                at(row + 1, col + 1), at(row + 1, col)});
            }
        glGenVertexArrays(1, &skyVao_);
        glBindVertexArray(skyVao_);
        glGenBuffers(1, &skyVbo_);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)),
                     corners.data(), GL_STATIC_DRAW);
        setFloatAttributes({2});
        glGenBuffers(1, &skyIbo_);
        // The element buffer binding belongs to the vertex array, so skyVao_ must still be bound
        // here and be unbound only afterwards.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)),
                     indices.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        skyIndices_ = static_cast<int>(indices.size());
    }
    for (const GlProgram* p : {&sky_, &sun_}) {
        SkyUniforms& u = p == &sky_ ? skyUniforms_ : sunUniforms_;
        u.inverse = p->uniform("uInverse");
        u.eye = p->uniform("uEye");
        u.sun = p->uniform("uSun");
        u.horizon = p->uniform("uHorizon");
        u.zenith = p->uniform("uZenith");
        u.centre = p->uniform("uCentre");
        u.half = p->uniform("uHalf");
    }
    // Points from the sun down to the ground, so the shaders and drawSky negate it to look towards
    // the sun.
    sunDirection_ = Vec3{-0.45f, -0.8f, 0.4f}.normalized();
}

SceneRenderer::~SceneRenderer() {
    auto drop = [](Mesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
    };
    drop(box_), drop(sphere_), drop(cylinder_), drop(plane_), drop(wheel_);
    for (auto& [key, m] : capsules_) drop(m);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    setSmoothEdges(false);
    glDeleteVertexArrays(1, &dynamicVao_);
    glDeleteBuffers(1, &dynamicVbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteBuffers(1, &skyVbo_);
    glDeleteBuffers(1, &skyIbo_);
}

bool SceneRenderer::ready(std::string& error) const {
    error = error_;
    return error_.empty();
}

// Built to size rather than scaled, since stretching one capsule would distort its round ends.
// Each size is made once and kept. collect holds pointers to the results, which a std::map leaves
// in place when more are added.
const SceneRenderer::Mesh& SceneRenderer::capsule(float diameter, float height) {
    // Sizes are keyed in whole thousandths, cut off rather than rounded: 0.5 by 1.25 becomes (500,
    // 1250), and sizes closer than that can share a mesh.
    const std::pair<int, int> key{static_cast<int>(diameter * 1000),
                                  static_cast<int>(height * 1000)};
    if (auto it = capsules_.find(key); it != capsules_.end()) return it->second;
    const float r = diameter * 0.5f;
    // Half the length of the straight band: diameter 0.5 and height 1.5 give 0.75 - 0.25 = 0.5. A
    // height under the diameter gives 0, which leaves a sphere.
    const float half = std::max(height * 0.5f - r, 0.0f);
    Builder b;
    using P = std::array<float, 4>;
    // Bottom cap, band, top cap in one profile: t in thirds.
    revolve(b, 24, 24, [&](float t) {
        // The lower cap takes t below 0.4, the band 0.4 to 0.6, the upper cap the rest. With 24
        // rings, sample 9 (t = 0.375) is still on the lower cap and sample 10 (0.417) already on
        // the band.
        if (t < 0.4f) {
            const float a = kPi * 0.5f * (t / 0.4f - 1.0f);  // -90..0 degrees
            return P{r * std::cos(a), -half + r * std::sin(a), std::cos(a), std::sin(a)};
        }
        if (t <= 0.6f) return P{r, -half + (t - 0.4f) / 0.2f * 2 * half, 1, 0};
        const float a = kPi * 0.5f * (t - 0.6f) / 0.4f;  // 0..90 degrees
        return P{r * std::cos(a), half + r * std::sin(a), std::cos(a), std::sin(a)};
    });
    Mesh m;
    m.vao = makeMesh(b, m.vbo, m.count);
    m.radius = boundingRadius(b, m.extent);
    return capsules_[key] = m;
}

// Rebuilds items_ from scratch each frame, one item per enabled MeshRenderer on an active object,
// and takes the sky and fog colours from the first enabled Atmosphere met. An item carries its
// mesh, a world matrix, a colour or texture, and the world bounds that cull and isFloor test.
void SceneRenderer::collect(World& world) {
    items_.clear();
    const Atmosphere* air = nullptr;
    world.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            if (!air)
                if (auto* a = dynamic_cast<const Atmosphere*>(c.get()); a && a->enabled()) air = a;
            auto* r = dynamic_cast<MeshRenderer*>(c.get());
            if (!r || !r->enabled()) continue;
            const Transform& t = o.transform();
            const Mat4 pose = Mat4::trs(t.position(), t.rotation(), t.lossyScale());
            const Vec3 s = r->size;
            const Mesh* mesh = &box_;
            Mat4 local = Mat4::scaling(s);
            switch (r->mesh) {
                case MeshShape::box:
                    break;
                case MeshShape::sphere:
                    mesh = &sphere_;
                    break;
                case MeshShape::cylinder:
                    mesh = &cylinder_;
                    break;
                case MeshShape::wheel:
                    mesh = &wheel_;
                    break;
                case MeshShape::plane:
                    mesh = &plane_;
                    local = Mat4::scaling({s.x, 1, s.z});
                    break;
                case MeshShape::capsule:
                    mesh = &capsule(s.x, s.y);
                    // The mesh already has x and y built in; only z may differ, as a ratio to x: a
                    // size of 1 x 2 x 0.5 scales z by 0.5.
                    local = Mat4::scaling({1, 1, s.x > 0 ? s.z / s.x : 1});
                    break;
            }
            // A model replaces the shape chosen above; if get returns null, the built-in shape and
            // its scale stand. Without fit the model keeps its own dimensions and the renderer's
            // size has no effect.
            if (!r->model.empty())
                if (const Mesh* model = models_->get(r->model, r->node)) {
                    mesh = model;
                    local = Mat4{};
                    if (r->fit) {
                        // Its box onto the size's box: scaled about the box's centre.
                        const Vec3 span = model->high - model->low;
                        const auto ratio = [](float want, float have) {
                            return have > 1e-6f ? want / have : 1.0f;
                        };
                        const Vec3 k{ratio(s.x, span.x), ratio(s.y, span.y), ratio(s.z, span.z)};
                        // A model reaching from 1 to 3 with a wanted size of 4 has k = 2: scaling
                        // gives 2 to 6, and the shift of -4 centres it at -2 to 2.
                        local = Mat4::translation(-((model->low + model->high) * 0.5f).scaled(k)) *
                                Mat4::scaling(k);
                    }
                }
            const Texture* tex = r->material ? r->material->mainTexture.get() : nullptr;
            Item item{mesh, pose * local, r->drawColor(), 0, 0, true, true, true, {}, {}, r->glow};
            Vec3 flat;
            if (textures_.flatColor(tex, flat))
                item.color = item.color.scaled(flat);  // drawn without a texture
            else
                item.texture = textures_.get(tex);
            const Mat4& m = item.model;
            float scale = 0;
            // The columns are the rotated, scaled axes. Taking the longest keeps the whole mesh
            // inside the sphere under uneven scale: scales of 1, 2 and 3 multiply the radius by 3.
            for (int col = 0; col < 3; ++col)
                scale = std::max(scale, Vec3{m.at(0, col), m.at(1, col), m.at(2, col)}.length());
            item.radius = mesh->radius * scale;
            // The world box: each world axis gets the local half sizes through |rotation * scale|.
            const Vec3 e = mesh->extent;
            // Half sizes 1 and 0.5 turned 45 degrees about y spread 0.71 x 1 + 0.71 x 0.5 = 1.06
            // along x.
            const auto spread = [&](int row) {
                return std::fabs(m.at(row, 0)) * e.x + std::fabs(m.at(row, 1)) * e.y +
                       std::fabs(m.at(row, 2)) * e.z;
            };
            const Vec3 half{spread(0), spread(1), spread(2)};
            // The translation column is where the mesh's own origin lands, the point that radius
            // and extent are measured from.
            const Vec3 centre{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
            item.low = centre - half;
            item.high = centre + half;
            items_.push_back(item);
        }
    });
    drawnMeshes_ = static_cast<int>(items_.size());
    // Without an Atmosphere: the clear day, its values without making a component each frame.
    static const Atmosphere clearDay;
    if (!air) air = &clearDay;
    horizon_ = air->horizon;
    zenith_ = air->zenith;
    // ln 2 over the half distance: for 300 units, exp(-300 x 0.00231) = 0.5. The floor of 1 avoids
    // dividing by zero.
    fogDensity_ = 0.69314718f / std::max(air->fogHalfDistance, 1.0f);
}

void SceneRenderer::sortNearFirst(Vec3 eye) {
    // Near first, so the depth test throws away what is hidden before it is shaded.
    const auto distance = [&](const Item& it) {
        const Vec3 d{it.model.at(0, 3) - eye.x, it.model.at(1, 3) - eye.y,
                     it.model.at(2, 3) - eye.z};
        return d.dot(d);
    };
    std::sort(items_.begin(), items_.end(),
              [&](const Item& a, const Item& b) { return distance(a) < distance(b); });
    // Textured meshes (the vehicles, near the camera) first, then the flat ones: one change
    // of program a frame, and each group still near first.
    std::stable_partition(items_.begin(), items_.end(),
                          [](const Item& it) { return it.texture != 0; });
}

namespace {

/// Whether the sphere at `c` of radius `r` is wholly outside the clip volume of `m`.
bool outside(const Mat4& m, Vec3 c, float r) {
    // The planes come from the matrix unnormalised, so r is multiplied by the normal's length to
    // compare like with like. One plane with the whole sphere behind it is enough to reject. A
    // sphere near a corner of the volume can be outside and still pass, which costs a draw but
    // loses nothing.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // The plane row 3 + sign * row axis (Gribb and Hartmann).
            const Vec3 n{m.at(3, 0) + sign * m.at(axis, 0), m.at(3, 1) + sign * m.at(axis, 1),
                         m.at(3, 2) + sign * m.at(axis, 2)};
            const float d = m.at(3, 3) + sign * m.at(axis, 3);
            if (n.dot(c) + d < -r * n.length()) return true;
        }
    return false;
}

}  // namespace

// Says that an item's shadow would not be seen, so that cull can leave it out of the shadow pass.
// That holds unless some other item in the sun's box reaches below its top where the shadow could
// land, and has its own top or one of its sides there. Items out of reach are skipped, and so is a
// larger block that encloses the whole area beneath its surface, since the shadow would fall
// inside it.
bool SceneRenderer::isFloor(const Item& a) const {
    // The sun's slant: how far a shadow travels sideways per metre it falls.
    const Vec3 s = sunDirection_;
    // For the direction set in the constructor this is 0.602 / 0.8 = 0.75, so 2 units of fall
    // shift a shadow by 1.5. The floor of 0.05 holds the slant of a sun near the horizon to about
    // 20.
    const float slant = std::sqrt(s.x * s.x + s.z * s.z) / std::max(std::fabs(s.y), 0.05f);
    const float top = a.high.y - kFloorMargin;
    for (const Item& b : items_) {
        // Only what lies in the sun's box receives shadows; nothing of b clearly under a's top.
        if (&b == &a || !b.inSunBox || b.low.y >= top) continue;
        // Where a's shadow can fall at b's lowest point.
        const float reach = (a.high.y - b.low.y) * slant;
        // The area is widened on all four sides though a shadow goes only one way, so the test
        // errs towards casting.
        const float x0 = a.low.x - reach, x1 = a.high.x + reach;
        const float z0 = a.low.z - reach, z1 = a.high.z + reach;
        if (b.high.x <= x0 || b.low.x >= x1 || b.high.z <= z0 || b.low.z >= z1) continue;
        // b's top under a's top, or b's sides (its edge passes through that area) under it.
        const bool contains = b.low.x <= x0 && b.high.x >= x1 && b.low.z <= z0 && b.high.z >= z1;
        if (b.high.y < top || !contains) return false;
    }
    return true;
}

// Marks the items for the passes from viewProjection_ and lightMatrix_, so draw must have set both
// for this frame. Casting is decided in a second loop because isFloor reads inSunBox of the other
// items, which has to be up to date for the whole list.
void SceneRenderer::cull() {
    int drawn = 0;
    for (Item& it : items_) {
        const Vec3 c{it.model.at(0, 3), it.model.at(1, 3), it.model.at(2, 3)};
        it.visible = !outside(viewProjection_, c, it.radius);
        it.inSunBox = !outside(lightMatrix_, c, it.radius);
        drawn += it.visible ? 1 : 0;
    }
    drawnMeshes_ = drawn;
    for (Item& a : items_) a.casts = a.inSunBox && !a.glow && !isFloor(a);
}

// Fills the shadow map with the depths of the casting items as seen from the sun, then goes back
// to the framebuffer the view is drawn in. The viewport is left at the map's size, so draw sets it
// again.
void SceneRenderer::drawShadows() {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kShadowSlopeOffset, kShadowUnitOffset);
    depth_.use();
    glUniformMatrix4fv(depth_.uniform("uLight"), 1, GL_FALSE, lightMatrix_.m.data());
    const int model = depth_.uniform("uModel");
    unsigned boundVao = 0;
    for (const Item& it : items_) {
        if (!it.casts) continue;
        glUniformMatrix4fv(model, 1, GL_FALSE, it.model.m.data());
        if (it.mesh->vao != boundVao) {
            glBindVertexArray(it.mesh->vao);
            boundVao = it.mesh->vao;
        }
        glDrawArrays(GL_TRIANGLES, 0, it.mesh->count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? viewFbo_ : 0);
}

void SceneRenderer::drawSky(const Mat4& inverseViewProjection, Vec3 eye, float fieldOfView,
                            float aspect) {
    // The grid lies at depth 1, equal to the cleared depth, so LESS would reject it; LEQUAL lets
    // it fill the pixels no mesh has covered. Its own depth is not written.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    sky_.use();
    const SkyUniforms& u = skyUniforms_;
    glUniformMatrix4fv(u.inverse, 1, GL_FALSE, inverseViewProjection.m.data());
    glUniform3f(u.eye, eye.x, eye.y, eye.z);
    glUniform3f(u.sun, sunDirection_.x, sunDirection_.y, sunDirection_.z);
    glUniform3f(u.horizon, horizon_.x, horizon_.y, horizon_.z);
    glUniform3f(u.zenith, zenith_.x, zenith_.y, zenith_.z);
    glBindVertexArray(skyVao_);
    glDrawElements(GL_TRIANGLES, skyIndices_, GL_UNSIGNED_SHORT, nullptr);
    // The sun's disc, when it is in front of the camera: a square of four times its size (the
    // projection stretches it off the screen's centre).
    float w = 0;
    // sunDirection_ points away from the sun, so 100 units against it from the eye lies in the
    // sun's direction. w is not positive when that point is behind the camera.
    const Vec3 centre = viewProjection_.project(eye - sunDirection_ * 100.0f, &w);
    if (w > 0) {
        // fieldOfView is the full vertical angle in degrees, so pi / 360 gives half of it in
        // radians. At 60 degrees this is 4 x 0.0549 / 0.577 = 0.38 of the half height; dividing by
        // aspect keeps the shape square on screen.
        const float half = 4 * std::tan(kSunDiscRadius) / std::tan(fieldOfView * kPi / 360.0f);
        sun_.use();
        const SkyUniforms& s = sunUniforms_;
        glUniformMatrix4fv(s.inverse, 1, GL_FALSE, inverseViewProjection.m.data());
        glUniform3f(s.eye, eye.x, eye.y, eye.z);
        glUniform3f(s.sun, sunDirection_.x, sunDirection_.y, sunDirection_.z);
        glUniform2f(s.centre, centre.x, centre.y);
        glUniform2f(s.half, half / aspect, half);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glDisable(GL_BLEND);
    }
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Draws the visible items in their sorted order, changing program, texture and vertex array only
// when the next item needs another. shadowLookup takes a world position to shadow map coordinates.
// Must run after drawShadows, which fills the map sampled here.
void SceneRenderer::drawItems(const Mat4& shadowLookup, Vec3 eye) {
    // Uniforms belong to a program, so both get the frame's values, even if one ends up with
    // nothing to draw.
    for (const Lit* lit : {&texturedLit_, &flatLit_}) {
        lit->program->use();
        glUniformMatrix4fv(lit->viewProj, 1, GL_FALSE, viewProjection_.m.data());
        glUniformMatrix4fv(lit->light, 1, GL_FALSE, shadowLookup.m.data());
        glUniform3f(lit->sun, sunDirection_.x, sunDirection_.y, sunDirection_.z);
        glUniform3f(lit->eye, eye.x, eye.y, eye.z);
        glUniform3f(lit->fog, horizon_.x, horizon_.y, horizon_.z);
        // 1.4427 is 1 / ln 2, turning the exp density that drawLines uses into one for exp2:
        // 0.00231 becomes 0.00333, or 1 / 300.
        glUniform1f(lit->fogDensity, fogDensity_ * 1.44269504f);  // for exp2
        glUniform1f(lit->glow, 0.0f);
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    glVertexAttrib4f(3, 1, 1, 1, 1);  // the built-in shapes' tint: white, painted
    const Lit* current = nullptr;
    unsigned boundTexture = 0, boundVao = 0;
    for (const Item& it : items_) {
        if (!it.visible) continue;
        const Lit* lit = it.texture ? &texturedLit_ : &flatLit_;
        if (lit != current) {
            current = lit;
            lit->program->use();
        }
        glUniformMatrix4fv(lit->model, 1, GL_FALSE, it.model.m.data());
        const auto n = normalMatrix(it.model);
        glUniformMatrix3fv(lit->normal, 1, GL_FALSE, n.data());
        glUniform3f(lit->color, it.color.x, it.color.y, it.color.z);
        if (it.glow) glUniform1f(lit->glow, 1.0f);
        if (it.texture && it.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, it.texture);
            boundTexture = it.texture;
        }
        if (it.mesh->vao != boundVao) {
            glBindVertexArray(it.mesh->vao);
            boundVao = it.mesh->vao;
        }
        glDrawArrays(GL_TRIANGLES, 0, it.mesh->count);
        if (it.glow) glUniform1f(lit->glow, 0.0f);
    }
    drawGlowBehind();
}

// A second pass over the glowing items with the depth test reversed, so they show through whatever
// stands in front. Open background still holds depth 1, which nothing is greater than, so it is
// left alone.
void SceneRenderer::drawGlowBehind() {
    // Only where something nearer was drawn (the sky has not been yet), a shade darker.
    glDepthFunc(GL_GREATER);
    glDepthMask(GL_FALSE);
    const Lit* current = nullptr;
    for (const Item& it : items_) {
        if (!it.visible || !it.glow) continue;
        const Lit* lit = it.texture ? &texturedLit_ : &flatLit_;
        if (lit != current) {
            current = lit;
            lit->program->use();
            glUniform1f(lit->glow, 1.0f);
        }
        glUniformMatrix4fv(lit->model, 1, GL_FALSE, it.model.m.data());
        const Vec3 c = it.color * kGlowBehind;
        glUniform3f(lit->color, c.x, c.y, c.z);
        if (it.texture) glBindTexture(GL_TEXTURE_2D, it.texture);
        glBindVertexArray(it.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, it.mesh->count);
    }
    if (current) glUniform1f(current->glow, 0.0f);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Draws each line as flat quads turned to face the eye, two triangles a segment, rebuilt every
// frame in scratch_. The vertices are already in world space, so kFlatVs needs no model matrix.
// Lines of fewer than two points have no segment and are skipped.
void SceneRenderer::drawLines(World& world, Vec3 eye) {
    flat_.use();
    glUniformMatrix4fv(flat_.uniform("uViewProj"), 1, GL_FALSE, viewProjection_.m.data());
    glUniform3f(flat_.uniform("uEye"), eye.x, eye.y, eye.z);
    glUniform3f(flat_.uniform("uFog"), horizon_.x, horizon_.y, horizon_.z);
    glUniform1f(flat_.uniform("uFogDensity"), fogDensity_);
    const int color = flat_.uniform("uColor");
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glEnableVertexAttribArray(0);
    // drawParticles uses the same vertex array with attributes 1 and 2 as well; the line shader
    // reads only 0, and a line's buffer holds nothing for the others.
    glDisableVertexAttribArray(1);
    glDisableVertexAttribArray(2);
    world.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        auto* line = o.getComponent<LineRenderer>();
        if (!line || !line->enabled() || line->points.size() < 2) return;
        const std::vector<Vec3> points = line->worldPoints();
        scratch_.clear();
        const float n = static_cast<float>(points.size() - 1);
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vec3 a = points[i], b = points[i + 1];
            // Width goes evenly with the point's index, not with length: three points from 0.2 to
            // 0.4 give 0.3 at the middle one, wherever it lies.
            const float wa = line->startWidth + (line->endWidth - line->startWidth) * (i / n);
            const float wb = line->startWidth + (line->endWidth - line->startWidth) * ((i + 1) / n);
            // Across the segment and square to the line of sight, which turns the quad's face to
            // the eye. A segment of no length, or one aimed straight at the eye, has no such
            // direction and falls back to up.
            Vec3 side = (b - a).cross(eye - (a + b) * 0.5f).normalized();
            if (side == Vec3{}) side = Vec3::up();
            const Vec3 q[6] = {a - side * (wa * 0.5f), a + side * (wa * 0.5f),
                               b + side * (wb * 0.5f), a - side * (wa * 0.5f),
                               b + side * (wb * 0.5f), b - side * (wb * 0.5f)};
            for (const Vec3& p : q) scratch_.insert(scratch_.end(), {p.x, p.y, p.z});
        }
        const Vec3 c = line->material ? line->material->color : Vec3::one();
        glUniform3f(color, c.x, c.y, c.z);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                     scratch_.data(), GL_STREAM_DRAW);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / 3));
    });
}

// Emits, moves and ages particles by dt seconds of game time; with dt 0 nothing moves or is born.
// An emitter keeps its own colour and particles beside the Ref, so particles already in the air
// live on after their system is disabled or gone. The emitter itself is dropped only when both the
// system and its particles are gone.
void SceneRenderer::updateParticles(World& world, float dt) {
    // Follow the emitters that exist; forget those gone once their particles are.
    world.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        auto* ps = o.getComponent<ParticleSystem>();
        if (!ps || !ps->enabled()) return;
        const Ref<ParticleSystem> ref(ps);
        const auto it = std::find_if(emitters_.begin(), emitters_.end(),
                                     [&](const Emitter& e) { return e.system == ref; });
        if (it == emitters_.end()) emitters_.push_back({ref, ps->color, 0, {}});
    });
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (Emitter& e : emitters_) {
        ParticleSystem* ps = e.system.get();
        const bool live = ps && ps->isActiveAndEnabled();
        if (live && ps->emitting && ps->rate > 0) {
            e.color = ps->color;
            // The fraction is carried over: at 20 a second and 0.016 s a frame, 0.32 is owed each
            // time, so the fourth frame reaches 1.28, emits one and keeps 0.28.
            e.owed += static_cast<double>(ps->rate) * dt;
            const Vec3 origin = ps->transform().position();
            while (e.owed >= 1.0) {
                e.owed -= 1.0;
                // Born up to 0.3 to either side of the origin on x and z, rising at 0.6 to 1.8 a
                // second with up to 1.2 sideways on each axis; the downward pull of 1.5 applied
                // below slows the rise. The floor on the lifetime keeps drawParticles from
                // dividing by zero.
                e.particles.push_back({origin + Vec3{spread(random_), 0, spread(random_)} * 0.3f,
                                       Vec3{spread(random_) * 1.2f, 1.2f + spread(random_) * 0.6f,
                                            spread(random_) * 1.2f},
                                       0, std::max(ps->lifetime, 0.05f)});
            }
        }
        for (Particle& p : e.particles) {
            p.age += dt;
            p.velocity.y -= 1.5f * dt;
            p.position += p.velocity * dt;
        }
        e.particles.erase(std::remove_if(e.particles.begin(), e.particles.end(),
                                         [](const Particle& p) { return p.age >= p.life; }),
                          e.particles.end());
    }
    emitters_.erase(
        std::remove_if(emitters_.begin(), emitters_.end(),
                       [](const Emitter& e) { return !e.system && e.particles.empty(); }),
        emitters_.end());
}

// Writes eight floats a particle (position, colour with alpha, size) to match {3, 4, 1} and draws
// them as blended points. They are not sorted, so depth is tested but not written, or a near
// particle would cut holes in those behind it. They come last in the view so that what they cover
// is already there to blend with.
void SceneRenderer::drawParticles(int height, const Camera& camera) {
    scratch_.clear();
    for (const Emitter& e : emitters_)
        for (const Particle& p : e.particles) {
            const float fade = 1.0f - p.age / p.life;
            scratch_.insert(scratch_.end(), {p.position.x, p.position.y, p.position.z, e.color.x,
                                             e.color.y, e.color.z, 0.8f * fade, 0.25f});
        }
    if (scratch_.empty()) return;
    points_.use();
    glUniformMatrix4fv(points_.uniform("uViewProj"), 1, GL_FALSE, viewProjection_.m.data());
    // Pixels covered by one unit at a depth of 1: a view 720 high at 60 degrees gives 720 / (2 x
    // 0.577) = 624.
    const float pixels =
        static_cast<float>(height) / (2.0f * std::tan(camera.fieldOfView * kPi / 360.0f));
    glUniform1f(points_.uniform("uPixels"), pixels);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glBindVertexArray(dynamicVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STREAM_DRAW);
    setFloatAttributes({3, 4, 1});
    glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(scratch_.size() / 8));
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Tells from the GL's renderer name whether drawing runs on the processor, by looking for known
// names anywhere in it, without regard to case.
bool SceneRenderer::softwareRasteriser(std::string_view glRenderer) {
    std::string name(glRenderer);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "swiftshader", "software"})
        if (name.find(software) != std::string::npos) return true;
    return false;
}

// Turns multisampling on or off and answers whether it is on now. On takes 4 samples, or the GL's
// limit if that is lower, and counts as off if this leaves 1 or less. The framebuffer itself is
// made by the next fitView, once the size is known; a change of samples drops the old one and
// zeroes the remembered size, so that fitView sees a mismatch.
bool SceneRenderer::setSmoothEdges(bool on) {
    GLint most = 0;
    if (on) glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int samples = std::min(4, static_cast<int>(most));
    if (samples > 1 && samples == samples_) return true;
    if (viewFbo_) {
        glDeleteFramebuffers(1, &viewFbo_);
        glDeleteRenderbuffers(1, &viewColor_);
        glDeleteRenderbuffers(1, &viewDepth_);
        viewFbo_ = viewColor_ = viewDepth_ = 0;
    }
    viewWidth_ = viewHeight_ = 0;
    samples_ = samples > 1 ? samples : 0;
    return samples_ > 1;
}

// Binds the multisampled framebuffer, giving it new storage only when the view's size has changed.
// If the GL will not complete it, samples_ goes back to 0 and the window's framebuffer is bound
// instead, so the code that follows in draw must test samples_ again rather than remember it.
void SceneRenderer::fitView(int width, int height) {
    if (width == viewWidth_ && height == viewHeight_) {
        glBindFramebuffer(GL_FRAMEBUFFER, viewFbo_);
        return;
    }
    viewWidth_ = width, viewHeight_ = height;
    if (!viewFbo_) {
        glGenFramebuffers(1, &viewFbo_);
        glGenRenderbuffers(1, &viewColor_);
        glGenRenderbuffers(1, &viewDepth_);
    }
    // The colour in the window's own format: a multisampled framebuffer resolves only into
    // one of the same format.
    glBindRenderbuffer(GL_RENDERBUFFER, viewColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, windowColorFormat(), width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, viewDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width,
                                     height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, viewFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, viewColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, viewDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        setSmoothEdges(false);
        if (textures_.logger())
            textures_.logger()("smooth edges: the GL cannot multisample the view; drawn without");
    }
}

// Draws the world as the current camera sees it, leaving the result in the window's framebuffer.
// gameSeconds is the step by which the particles advance; nothing else here uses it. Without a
// camera, or with a program that failed to build, the view is only cleared to kHorizon.
void SceneRenderer::draw(World& world, int width, int height, double gameSeconds) {
    const Camera* camera = Camera::current(world);
    glViewport(0, 0, width, height);
    if (!camera || !error_.empty()) {
        glClearColor(kHorizon.x, kHorizon.y, kHorizon.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawnMeshes_ = 0;
        return;
    }
    if (samples_ > 1) fitView(width, height);  // and bound, unless it could not be made
    // No colour clear: the meshes and then the sky (wherever no mesh is) cover every pixel.
    glClear(GL_DEPTH_BUFFER_BIT);
    const Transform& ct = camera->transform();
    const Vec3 eye = ct.position();
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    // The clip distances are forced into an order the projection can use: near at least 0.01, and
    // far at least 1 beyond nearClip.
    viewProjection_ =
        Mat4::perspective(camera->fieldOfView, aspect, std::max(camera->nearClip, 0.01f),
                          std::max(camera->farClip, camera->nearClip + 1.0f)) *
        Mat4::view(eye, ct.rotation());

    collect(world);
    sortNearFirst(eye);
    // The sun's box holds what the camera sees out to kShadowDistance, moved in whole texels.
    lightMatrix_ =
        shadowBox(eye, ct.rotation(), camera->fieldOfView, aspect,
                  std::max(camera->nearClip, 0.01f), kShadowDistance, sunDirection_, kShadowSize);

    cull();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (!items_.empty()) drawShadows();
    glViewport(0, 0, width, height);
    // Meshes are counter-clockwise seen from outside in the engine's axes; the view's flip of
    // z (GL looks down -z) turns that clockwise on screen.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // The shadow map's texture coordinates and depth, less a little against self-shadowing.
    Mat4 bias = Mat4::scaling({0.5f, 0.5f, 0.5f});
    bias.at(0, 3) = 0.5f, bias.at(1, 3) = 0.5f, bias.at(2, 3) = 0.5f - 0.002f;
    drawItems(bias * lightMatrix_, eye);
    // The sky's grid runs counter-clockwise on screen, which counts as a back face under the
    // setting above, so culling must be off before it is drawn.
    glDisable(GL_CULL_FACE);
    drawSky(viewProjection_.inverse(), eye, camera->fieldOfView, aspect);
    drawLines(world, eye);
    updateParticles(world, static_cast<float>(gameSeconds));
    drawParticles(height, *camera);
    glBindVertexArray(0);
    if (samples_ > 1) {
        // Each pixel the mean of its samples, into the window's framebuffer, before the UI.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, viewFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

}  // namespace triform
