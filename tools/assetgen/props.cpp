#include "tools/assetgen/props.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 unit(V3 v) {
    const float len = std::sqrt(dot(v, v));
    return len > 1e-9f ? v * (1.0f / len) : V3{0, 1, 0};
}

/// A flat face facing `out` (the corners are turned round when they face the other way).
void facing(Mesh& mesh, std::vector<V3> corners, V3 out, int m) {
    if (dot(cross(corners[1] - corners[0], corners[2] - corners[0]), out) < 0)
        std::reverse(corners.begin(), corners.end());
    mesh.face(corners, m);
}

/// A thin sheet seen from both sides (a flag's cloth).
void sheet(Mesh& mesh, std::vector<V3> corners, int m) {
    mesh.face(corners, m);
    std::reverse(corners.begin(), corners.end());
    mesh.face(corners, m);
}

/// A box given by its centre and full size.
void block(Mesh& mesh, V3 centre, V3 size, int m, float bevel = 0) {
    mesh.box(centre - size * 0.5f, centre + size * 0.5f, m, bevel);
}

/// A round bar of `sides` from `a` to `b` (a rope, a pole, a drone's arm), its ends capped
/// unless it joins another bar there.
void tube(Mesh& mesh, V3 a, V3 b, float r, int sides, int m, bool caps = true) {
    const V3 d = unit(b - a);
    const V3 u = unit(cross(d, std::fabs(d.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0}));
    const V3 v = cross(d, u);
    const auto ring = [&](V3 at, int k) {
        const float t = 2 * kPi * static_cast<float>(k % sides) / static_cast<float>(sides);
        return at + (u * std::cos(t) + v * std::sin(t)) * r;
    };
    std::vector<V3> capA, capB;
    for (int k = 0; k < sides; ++k) {
        const float t = 2 * kPi * (static_cast<float>(k) + 0.5f) / static_cast<float>(sides);
        facing(mesh, {ring(a, k), ring(b, k), ring(b, k + 1), ring(a, k + 1)},
               u * std::cos(t) + v * std::sin(t), m);
        capA.push_back(ring(a, k));
        capB.push_back(ring(b, k));
    }
    if (!caps) return;
    facing(mesh, capA, d * -1.0f, m);
    facing(mesh, capB, d, m);
}

/// A plank from `low` to `high` seen from above and along z: its top and its two long sides
/// (the deck's edge boards hide its ends, the beams its underside).
void plank(Mesh& mesh, V3 low, V3 high, int m) {
    facing(mesh,
           {{low.x, high.y, low.z},
            {high.x, high.y, low.z},
            {high.x, high.y, high.z},
            {low.x, high.y, high.z}},
           {0, 1, 0}, m);
    for (float z : {low.z, high.z})
        facing(mesh,
               {{low.x, low.y, z}, {high.x, low.y, z}, {high.x, high.y, z}, {low.x, high.y, z}},
               {0, 0, z - (low.z + high.z) * 0.5f}, m);
}

/// The same mesh turned a quarter round the y axis: what ran along x runs along z.
Mesh quarterTurn(const Mesh& in) {
    Mesh out;
    for (const Mesh::Face& f : in.faces()) {
        std::vector<V3> c;
        for (const V3& p : f.corners) c.push_back({p.z, p.y, -p.x});
        out.face(c, f.m);
    }
    return out;
}

/// A small hash of an index: the knots and shades of planks and crates.
unsigned scatter(unsigned k) {
    k ^= k >> 7;
    k *= 0x9e3779b1u;
    return k ^ (k >> 13);
}

struct Woods {
    int plank, plankDark, beam;
};

/// A deck of planks across x on two beams, filling `size` about its centre: the planks take
/// the top (at most 12 cm) with a gap between them, an edge board each side, the beams the
/// rest below.
void deck(Mesh& mesh, V3 size, const Woods& w) {
    const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
    const float thick = std::min(0.12f, size.y * 0.3f), edge = 0.1f;
    const int n = std::max(1, static_cast<int>(std::lround(size.z / 0.5f)));
    const float pitch = size.z / static_cast<float>(n), gap = 0.06f;
    for (int k = 0; k < n; ++k) {
        const float z0 = -hz + static_cast<float>(k) * pitch + gap * 0.5f;
        plank(mesh, {-hx + edge, hy - thick, z0}, {hx - edge, hy - 0.01f, z0 + pitch - gap},
              scatter(static_cast<unsigned>(k)) % 3 == 0 ? w.plankDark : w.plank);
    }
    for (float s : {-1.0f, 1.0f})
        block(mesh, {s * (hx - edge * 0.5f), hy - thick * 0.5f, 0}, {edge, thick, size.z},
              w.plankDark);
    const float beam = std::min(0.3f, size.x * 0.15f);
    for (float s : {-1.0f, 1.0f})
        block(mesh, {s * (hx - beam * 1.5f), -thick * 0.5f, 0}, {beam, size.y - thick, size.z},
              w.beam);
}

/// A stack of crates filling `size` (standing on its bottom, centred), each about 1.5 m: a dark
/// core for the seams, and on every outer face a crate's boards, frame and brace.
void crateStack(Mesh& mesh, V3 size, int wood, int woodAged, int woodLight, int seam) {
    const int nx = std::max(1, static_cast<int>(std::lround(size.x / 1.5f))),
              ny = std::max(1, static_cast<int>(std::lround(size.y / 1.5f))),
              nz = std::max(1, static_cast<int>(std::lround(size.z / 1.5f)));
    const V3 h = size * 0.5f, inset{0.06f, 0.06f, 0.06f};
    block(mesh, {}, size - inset * 2, seam);
    const V3 cell{size.x / static_cast<float>(nx), size.y / static_cast<float>(ny),
                  size.z / static_cast<float>(nz)};
    // One face of one crate: `o` its centre on the stack's outer plane, `n` outward, `a` and
    // `b` its half extents across.
    const auto crateFace = [&](V3 o, V3 n, V3 a, V3 b, unsigned id) {
        const float frame = 0.12f;
        const int board = scatter(id) % 3 == 0 ? woodAged : wood;
        const V3 in = o - n * 0.05f;
        facing(mesh, {in - a - b, in + a - b, in + a + b, in - a + b}, n, board);
        // Two seams between the boards.
        for (float t : {-1.0f / 3, 1.0f / 3}) {
            const V3 c = o - n * 0.035f + b * t, w = unit(b) * 0.015f;
            facing(mesh, {c - a - w, c + a - w, c + a + w, c - a + w}, n, seam);
        }
        // The frame: four boards round the edge, standing proud of the boards.
        const V3 ua = unit(a), ub = unit(b);
        const float la = std::sqrt(dot(a, a)), lb = std::sqrt(dot(b, b));
        for (float s : {-1.0f, 1.0f}) {
            const V3 ea = o + b * s, eb = o + a * s;
            facing(mesh, {ea - a, ea + a, ea + a - ub * (s * frame), ea - a - ub * (s * frame)}, n,
                   woodLight);
            facing(mesh, {eb - b, eb + b, eb + b - ua * (s * frame), eb - b - ua * (s * frame)}, n,
                   woodLight);
        }
        // The brace: corner to corner inside the frame.
        const V3 d0 = o - (ua * (la - frame)) - (ub * (lb - frame)) - n * 0.015f;
        const V3 d1 = o + (ua * (la - frame)) + (ub * (lb - frame)) - n * 0.015f;
        const V3 across = unit(cross(n, d1 - d0)) * 0.06f;
        facing(mesh, {d0 - across, d1 - across, d1 + across, d0 + across}, n, woodLight);
    };
    unsigned id = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k, ++id) {
                const V3 c{-h.x + cell.x * (static_cast<float>(i) + 0.5f),
                           -h.y + cell.y * (static_cast<float>(j) + 0.5f),
                           -h.z + cell.z * (static_cast<float>(k) + 0.5f)};
                const V3 ax{cell.x * 0.5f - 0.04f, 0, 0}, ay{0, cell.y * 0.5f - 0.04f, 0},
                    az{0, 0, cell.z * 0.5f - 0.04f};
                if (i == 0) crateFace({-h.x, c.y, c.z}, {-1, 0, 0}, az, ay, id);
                if (i == nx - 1) crateFace({h.x, c.y, c.z}, {1, 0, 0}, az, ay, id);
                if (k == 0) crateFace({c.x, c.y, -h.z}, {0, 0, -1}, ax, ay, id);
                if (k == nz - 1) crateFace({c.x, c.y, h.z}, {0, 0, 1}, ax, ay, id);
                if (j == ny - 1) crateFace({c.x, h.y, c.z}, {0, 1, 0}, ax, az, id);
            }
}

/// Diagonal stripes on the plane z = `z` (facing away from z = 0) across the box x0..x1,
/// y0..y1: the reflective bands of a road barrier.
void stripes(Mesh& mesh, float z, float x0, float x1, float y0, float y1, float pitch, int m) {
    const float slant = y1 - y0;
    const V3 out{0, 0, z > 0 ? 1.0f : -1.0f};
    for (float x = x0 + pitch * 0.25f; x + slant + pitch * 0.5f <= x1; x += pitch)
        facing(mesh,
               {{x, y0, z},
                {x + pitch * 0.5f, y0, z},
                {x + pitch * 0.5f + slant, y1, z},
                {x + slant, y1, z}},
               out, m);
}

}  // namespace

Model roadsideModel() {
    Model m;
    const int paint = m.paint(1, 1, 1, true), white = m.paint(0.95f, 0.95f, 0.93f),
              dark = m.paint(0.14f, 0.14f, 0.16f), metal = m.paint(0.62f, 0.64f, 0.68f),
              steel = m.paint(0.4f, 0.42f, 0.46f), yellow = m.paint(1.0f, 0.82f, 0.12f),
              rubber = m.paint(0.08f, 0.08f, 0.09f);

    // A post of a start or finish arch (fitted to its box): a square steel column on a foot
    // plate with a cap and a light band.
    {
        Mesh& p = m.mesh(m.node("ArchPost"));
        block(p, {0, 0, 0}, {0.44f, 5.8f, 0.44f}, metal, 0.05f);
        block(p, {0, -2.95f, 0}, {0.6f, 0.1f, 0.6f}, steel, 0);
        block(p, {0, 2.95f, 0}, {0.54f, 0.1f, 0.54f}, steel, 0);
        for (float y : {-1.6f, 1.6f}) block(p, {0, y, 0}, {0.47f, 0.24f, 0.47f}, dark, 0);
    }

    // A banner between two posts (fitted to its box): a truss of four tubes, painted boards
    // front and back with a chequered band in the middle.
    {
        Mesh& b = m.mesh(m.node("Banner"));
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                tube(b, {-8, sy * 0.52f, sz * 0.14f}, {8, sy * 0.52f, sz * 0.14f}, 0.06f, 6, metal);
        block(b, {}, {15.8f, 0.9f, 0.2f}, paint, 0);
        for (float sz : {-1.0f, 1.0f})
            for (int col = 0; col < 14; ++col)
                for (int row = 0; row < 2; ++row) {
                    const float x = -2.8f + static_cast<float>(col) * 0.4f,
                                y = -0.4f + static_cast<float>(row) * 0.4f, z = sz * 0.101f;
                    facing(b,
                           {{x, y, z}, {x + 0.4f, y, z}, {x + 0.4f, y + 0.4f, z}, {x, y + 0.4f, z}},
                           {0, 0, sz}, (col + row) % 2 ? dark : white);
                }
    }

    // Road barriers (fitted to the gates' and roadworks' boxes): a plastic barrier along x on
    // feet, painted, with white reflective stripes and a lamp at each end; BarrierZ runs along z.
    {
        Mesh& b = m.mesh(m.node("Barrier"));
        // A splayed foot and an upright wall above it (two convex pieces).
        b.extrudeX({{-0.5f, -0.6f},
                    {0.5f, -0.6f},
                    {0.5f, -0.45f},
                    {0.2f, -0.25f},
                    {-0.2f, -0.25f},
                    {-0.5f, -0.45f}},
                   -5, 5, paint);
        b.extrudeX({{-0.2f, -0.3f}, {0.2f, -0.3f}, {0.2f, 0.42f}, {-0.2f, 0.42f}}, -5, 5, paint);
        // Few faces: level 6 stands seven of these in the window benchmark's view.
        for (float sz : {-1.0f, 1.0f})
            stripes(b, sz * 0.205f, -4.9f, 4.9f, -0.15f, 0.35f, 1.0f, white);
        for (float sx : {-1.0f, 1.0f})
            block(b, {sx * 4.7f, 0.51f, 0}, {0.14f, 0.18f, 0.14f}, yellow, 0);
        Mesh turned = quarterTurn(b);
        m.mesh(m.node("BarrierZ")) = std::move(turned);
    }

    // The goal truck's loading ramp (fitted to its 2.6 x 0.3 x 5.4 slab): a steel plate between
    // two rails, cleats across its top where the wheels ride; and an axle along y with a wheel
    // at each end (1 m across, 3 m from tyre to tyre), as the truck's axle objects stand.
    {
        Mesh& r = m.mesh(m.node("TruckRamp"));
        block(r, {0, -0.02f, 0}, {2.4f, 0.26f, 5.39f}, steel, 0);
        for (float sx : {-1.0f, 1.0f}) block(r, {sx * 1.25f, 0, 0}, {0.1f, 0.3f, 5.392f}, metal, 0);
        for (int k = 0; k < 9; ++k)
            block(r, {0, 0.13f, -2.4f + static_cast<float>(k) * 0.6f}, {2.38f, 0.04f, 0.08f}, metal,
                  0);
    }
    {
        Mesh& a = m.mesh(m.node("TruckAxle"));
        tube(a, {0, -1.1f, 0}, {0, 1.1f, 0}, 0.08f, 5, dark, false);
        for (float sy : {-1.0f, 1.0f}) {
            // Each profile runs up the axis (so its faces look out); the rim on the tyre's outer
            // face.
            const float lo = sy > 0 ? 1.1f : -1.5f, hi = lo + 0.4f;
            a.lathe({{0.3f, lo},
                     {0.45f, lo},
                     {0.5f, lo + 0.08f},
                     {0.5f, hi - 0.08f},
                     {0.45f, hi},
                     {0.3f, hi}},
                    {}, 1, 10, rubber);
            if (sy > 0) {
                a.lathe({{0.3f, hi + 0.01f}, {0, hi + 0.01f}}, {}, 1, 10, metal);
            } else {
                a.lathe({{0, lo - 0.01f}, {0.3f, lo - 0.01f}}, {}, 1, 10, metal);
            }
        }
    }
    return m;
}

Model propsModel() {
    Model m;
    const int paint = m.paint(1, 1, 1, true), white = m.paint(0.95f, 0.95f, 0.93f),
              dark = m.paint(0.14f, 0.14f, 0.16f), metal = m.paint(0.62f, 0.64f, 0.68f),
              steel = m.paint(0.4f, 0.42f, 0.46f), glass = m.paint(0.12f, 0.2f, 0.32f),
              red = m.paint(0.85f, 0.12f, 0.1f), green = m.paint(0.1f, 0.8f, 0.3f),
              yellow = m.paint(1.0f, 0.82f, 0.12f), lamp = m.paint(1.0f, 0.95f, 0.7f),
              rubber = m.paint(0.08f, 0.08f, 0.09f), wood = m.paint(0.62f, 0.45f, 0.28f),
              woodLight = m.paint(0.74f, 0.57f, 0.36f), woodDark = m.paint(0.36f, 0.25f, 0.15f),
              woodAged = m.paint(0.52f, 0.38f, 0.24f), cut = m.paint(0.86f, 0.72f, 0.5f),
              rope = m.paint(0.78f, 0.66f, 0.44f), stone = m.paint(0.72f, 0.7f, 0.66f),
              water = m.paint(0.25f, 0.55f, 0.85f), concrete = m.paint(0.66f, 0.65f, 0.62f);
    const Woods planks{wood, woodLight, woodDark};

    // The camera drone: a hub with four arms and rotors in the frame of the 1.2 x 0.3 x 1.2
    // body, and the camera ball that looks along +x.
    {
        Mesh& d = m.mesh(m.node("DroneBody"));
        block(d, {0, 0, 0}, {0.5f, 0.16f, 0.5f}, white, 0.05f);
        d.lathe({{0.2f, 0.08f}, {0.16f, 0.13f}, {0, 0.15f}}, {}, 1, 10, dark);
        block(d, {0.26f, 0, 0}, {0.04f, 0.06f, 0.3f}, red, 0);  // the nose stripe
        // The boom that holds the camera ball (DroneLens, 0.5 m ahead and 0.2 m below).
        tube(d, {0.2f, -0.05f, 0}, {0.5f, -0.05f, 0}, 0.03f, 6, dark);
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const V3 tip{sx * 0.42f, 0.03f, sz * 0.42f};
                tube(d, {sx * 0.15f, 0.02f, sz * 0.15f}, tip, 0.03f, 6, dark);
                d.lathe({{0.05f, -0.03f}, {0.05f, 0.07f}, {0, 0.08f}}, tip, 1, 8, steel);
                // Two blades a little apart, a rotor seen turning.
                for (float a : {0.3f, 1.9f}) {
                    const V3 u{std::cos(a) * 0.17f, 0, std::sin(a) * 0.17f};
                    const V3 v{-std::sin(a) * 0.025f, 0, std::cos(a) * 0.025f};
                    const V3 c = tip + V3{0, 0.085f, 0};
                    sheet(d, {c - u - v, c + u - v, c + u + v, c - u + v}, dark);
                }
                block(d, tip + V3{0, -0.04f, 0}, {0.04f, 0.03f, 0.04f}, sx > 0 ? green : red, 0);
            }
        for (float sz : {-1.0f, 1.0f}) {
            tube(d, {-0.2f, -0.14f, sz * 0.16f}, {0.2f, -0.14f, sz * 0.16f}, 0.015f, 5, dark);
            for (float sx : {-0.12f, 0.12f})
                tube(d, {sx, -0.14f, sz * 0.16f}, {sx, -0.07f, sz * 0.12f}, 0.012f, 4, dark);
        }
        Mesh& l = m.mesh(m.node("DroneLens"));
        l.lathe({{0, -0.15f},
                 {0.09f, -0.13f},
                 {0.14f, -0.06f},
                 {0.15f, 0.02f},
                 {0.12f, 0.1f},
                 {0.06f, 0.14f},
                 {0, 0.15f}},
                {}, 1, 10, steel);
        l.lathe({{0.08f, 0.1f}, {0.09f, 0.16f}, {0.07f, 0.17f}}, {}, 0, 10, dark);
        l.lathe({{0.06f, 0.172f}, {0, 0.178f}}, {}, 0, 10, glass);
    }

    // A roadside billboard on two legs: the board fills its 0.4 x 4 x 8 box and takes the
    // renderer's colour; the legs go 1 m below it to the ground.
    {
        Mesh& b = m.mesh(m.node("Billboard"));
        block(b, {}, {0.24f, 3.8f, 7.8f}, paint, 0);
        for (float sx : {-1.0f, 1.0f}) {
            const float x = sx * 0.125f;
            const V3 out{sx, 0, 0};
            // The advert: a white disc (a wheel, say) and three lines of white lettering.
            std::vector<V3> disc;
            for (int k = 0; k < 12; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / 12.0f;
                disc.push_back({x, 0.3f + std::sin(a) * 1.1f, -2.3f + std::cos(a) * 1.1f});
            }
            facing(b, disc, out, white);
            std::vector<V3> hub;
            for (int k = 0; k < 8; ++k) {
                const float a = 2 * kPi * static_cast<float>(k) / 8.0f;
                hub.push_back(
                    {x + sx * 0.005f, 0.3f + std::sin(a) * 0.45f, -2.3f + std::cos(a) * 0.45f});
            }
            facing(b, hub, out, dark);
            for (int row = 0; row < 3; ++row) {
                const float y = 1.0f - static_cast<float>(row) * 0.75f,
                            len = row == 0 ? 4.6f : 3.6f - static_cast<float>(row) * 0.5f;
                facing(b,
                       {{x, y - 0.22f, -0.8f},
                        {x, y - 0.22f, -0.8f + len},
                        {x, y + 0.22f, -0.8f + len},
                        {x, y + 0.22f, -0.8f}},
                       out, row == 0 ? white : dark);
            }
        }
        // The frame round the board.
        for (float sy : {-1.0f, 1.0f})
            block(b, {0, sy * 1.95f, 0}, {0.4f, 0.1f, 8.0f}, steel, 0.02f);
        for (float sz : {-1.0f, 1.0f})
            block(b, {0, 0, sz * 3.95f}, {0.4f, 4.0f, 0.1f}, steel, 0.02f);
        for (float sz : {-2.6f, 2.6f}) {
            block(b, {0, -2.5f, sz}, {0.2f, 1.0f, 0.2f}, steel, 0.02f);
            block(b, {0, -2.97f, sz}, {0.5f, 0.06f, 0.5f}, concrete, 0);
        }
    }

    // Signs (fitted to their boxes, thin along x): level 4's arrow on two posts, the mountain
    // road's post with a chevron board. The boards take the renderer's colour.
    {
        Mesh& s = m.mesh(m.node("ArrowSign"));
        for (float sz : {-1.0f, 1.0f}) {
            block(s, {0, -0.2f, sz * 1.0f}, {0.14f, 2.6f, 0.14f}, steel, 0.02f);
            block(s, {0, -1.45f, sz * 1.0f}, {0.3f, 0.1f, 0.4f}, concrete, 0);
        }
        block(s, {0, 0.75f, 0}, {0.1f, 1.5f, 3.0f}, paint, 0.03f);
        for (float sx : {-1.0f, 1.0f}) {
            const float x = sx * 0.055f;
            const V3 out{sx, 0, 0};
            facing(s, {{x, 0.6f, -1.1f}, {x, 0.6f, 0.4f}, {x, 0.9f, 0.4f}, {x, 0.9f, -1.1f}}, out,
                   dark);
            facing(s, {{x, 0.25f, 0.35f}, {x, 0.75f, 1.2f}, {x, 1.25f, 0.35f}}, out, dark);
            facing(s, {{x, 0.04f, -1.46f}, {x, 0.04f, 1.46f}, {x, 0.1f, 1.46f}, {x, 0.1f, -1.46f}},
                   out, dark);
        }
    }
    {
        Mesh& s = m.mesh(m.node("SignPost"));
        block(s, {0, -0.3f, 0}, {0.16f, 2.4f, 0.16f}, wood, 0.02f);
        block(s, {0, -1.45f, 0}, {0.3f, 0.1f, 0.5f}, stone, 0.02f);
        block(s, {0, 0.9f, 0}, {0.1f, 1.2f, 1.5f}, paint, 0.03f);
        for (float sx : {-1.0f, 1.0f}) {
            const float x = sx * 0.055f;
            const V3 out{sx, 0, 0};
            // A chevron pointing along +z: the road bends round the hill.
            for (float dz : {-0.35f, 0.15f}) {
                facing(s,
                       {{x, 0.45f, dz - 0.2f}, {x, 0.45f, dz}, {x, 0.9f, dz + 0.2f}, {x, 0.9f, dz}},
                       out, dark);
                facing(s,
                       {{x, 0.9f, dz}, {x, 0.9f, dz + 0.2f}, {x, 1.35f, dz}, {x, 1.35f, dz - 0.2f}},
                       out, dark);
            }
        }
    }

    // A flag on a mast that reaches 5 m below the object (to the ground under level 4's flags,
    // into the rock under level 7's), the cloth flying towards +x. Drawn at its own size.
    {
        Mesh& f = m.mesh(m.node("Flag"));
        f.lathe({{0.07f, -5.0f}, {0.05f, 0.0f}, {0.04f, 2.0f}, {0, 2.02f}}, {}, 1, 6, metal);
        f.lathe({{0, 1.98f}, {0.08f, 2.05f}, {0, 2.13f}}, {}, 1, 6, yellow);
        // The cloth: three panels in a gentle wave, a white band across.
        const float top = 1.9f, drop = 1.1f;
        const float xs[] = {0.05f, 0.6f, 1.15f, 1.7f}, zs[] = {0, 0.1f, -0.05f, 0.08f};
        for (int k = 0; k < 3; ++k) {
            const float y0 = top - drop + static_cast<float>(k) * 0.08f,
                        y1 = top - drop + static_cast<float>(k + 1) * 0.08f;
            sheet(f,
                  {{xs[k], y0, zs[k]},
                   {xs[k + 1], y1, zs[k + 1]},
                   {xs[k + 1], top, zs[k + 1]},
                   {xs[k], top, zs[k]}},
                  paint);
            const float b0 = y0 + (top - y0) * 0.42f, b1 = y1 + (top - y1) * 0.42f,
                        c0 = y0 + (top - y0) * 0.58f, c1 = y1 + (top - y1) * 0.58f;
            for (float side : {-1.0f, 1.0f}) {
                const float o = side * 0.004f;
                std::vector<V3> band{{xs[k], b0, zs[k] + o},
                                     {xs[k + 1], b1, zs[k + 1] + o},
                                     {xs[k + 1], c1, zs[k + 1] + o},
                                     {xs[k], c0, zs[k] + o}};
                facing(f, band, {0, 0, side}, white);
            }
        }
    }

    // Level 4's pile of logs (fitted to its 5 x 0.6 x 1.2 box): three logs below, two above,
    // their cut ends pale.
    {
        Mesh& p = m.mesh(m.node("LogPile"));
        const auto logAt = [&](float y, float z, float r, float x0, float x1) {
            tube(p, {x0, y, z}, {x1, y, z}, r, 9, wood, false);
            for (float x : {x0, x1}) {
                std::vector<V3> end;
                for (int k = 0; k < 9; ++k) {
                    const float t = 2 * kPi * static_cast<float>(k) / 9.0f;
                    end.push_back({x, y + std::sin(t) * r, z + std::cos(t) * r});
                }
                facing(p, end, {x > 0 ? 1.0f : -1.0f, 0, 0}, cut);
            }
        };
        for (int k = -1; k <= 1; ++k)
            logAt(0.2f, static_cast<float>(k) * 0.4f, 0.2f,
                  -2.5f + 0.06f * static_cast<float>(k + 1),
                  2.5f - 0.05f * static_cast<float>(1 - k));
        for (int k = 0; k < 2; ++k)
            logAt(0.47f, -0.2f + static_cast<float>(k) * 0.4f, 0.13f,
                  -2.3f + 0.1f * static_cast<float>(k), 2.35f - 0.12f * static_cast<float>(k));
    }

    // Level 5's yard: crate stacks at the sizes of its four boxes, a shipping container (its
    // ribbed steel taking the renderer's colour) and the loading dock.
    for (const V3 size : {V3{3, 3, 3}, V3{4, 2, 3}, V3{6, 3, 3}, V3{3, 2, 3}}) {
        const auto whole = [](float v) { return std::to_string(static_cast<int>(v)); };
        crateStack(
            m.mesh(m.node("Crates" + whole(size.x) + "x" + whole(size.y) + "x" + whole(size.z))),
            size, wood, woodAged, woodLight, woodDark);
    }
    {
        Mesh& c = m.mesh(m.node("Container"));  // 12 x 2.6 x 2.6
        block(c, {}, {11.8f, 2.44f, 2.44f}, paint, 0);
        // Ribs: each a raised strip with slanted sides, on both long sides.
        for (float sz : {-1.0f, 1.0f})
            for (int k = 0; k < 28; ++k) {
                const float x = -5.4f + static_cast<float>(k) * 0.4f, z0 = sz * 1.22f,
                            z1 = sz * 1.28f;
                const float y0 = -1.1f, y1 = 1.1f;
                facing(c,
                       {{x - 0.06f, y0, z1},
                        {x + 0.06f, y0, z1},
                        {x + 0.06f, y1, z1},
                        {x - 0.06f, y1, z1}},
                       {0, 0, sz}, paint);
                for (float side : {-1.0f, 1.0f})
                    facing(c,
                           {{x + side * 0.06f, y0, z1},
                            {x + side * 0.1f, y0, z0},
                            {x + side * 0.1f, y1, z0},
                            {x + side * 0.06f, y1, z1}},
                           {side, 0, sz * 0.5f}, paint);
            }
        for (int k = 0; k < 5; ++k)
            block(c, {-4.8f + static_cast<float>(k) * 2.4f, 1.23f, 0}, {1.6f, 0.04f, 2.2f}, paint,
                  0);
        // The frame: corner posts, rails and corner castings.
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                block(c, {sx * 5.9f, 0, sz * 1.2f}, {0.2f, 2.6f, 0.2f}, paint, 0);
                for (float sy : {-1.0f, 1.0f})
                    block(c, {sx * 5.92f, sy * 1.22f, sz * 1.22f}, {0.18f, 0.16f, 0.18f}, dark, 0);
            }
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f})
                block(c, {0, sy * 1.2f, sz * 1.2f}, {11.6f, 0.16f, 0.18f}, paint, 0);
        // The doors at +x: four locking bars with their handles.
        for (float z : {-0.9f, -0.35f, 0.35f, 0.9f}) {
            tube(c, {6.0f, -1.1f, z}, {6.0f, 1.1f, z}, 0.03f, 5, steel);
            block(c, {6.02f, -0.2f, z + (z > 0 ? -0.12f : 0.12f)}, {0.04f, 0.06f, 0.24f}, steel, 0);
        }
        block(c, {5.96f, 0, 0}, {0.04f, 2.2f, 0.03f}, dark, 0);
    }
    {
        Mesh& d = m.mesh(m.node("Dock"));  // 20 x 1.2 x 8, its face towards +z
        block(d, {0, 0, -0.1f}, {20, 1.2f, 7.8f}, paint, 0.02f);
        // The edge: a steel nosing with hazard stripes, black rubber bumpers below it.
        block(d, {0, 0.55f, 3.82f}, {20, 0.1f, 0.16f}, steel, 0);
        for (int k = 0; k < 25; ++k) {
            const float x = -9.8f + static_cast<float>(k) * 0.8f;
            facing(d,
                   {{x, 0.601f, 3.35f},
                    {x + 0.4f, 0.601f, 3.35f},
                    {x + 0.6f, 0.601f, 3.7f},
                    {x + 0.2f, 0.601f, 3.7f}},
                   {0, 1, 0}, k % 2 ? dark : yellow);
        }
        for (int k = 0; k < 6; ++k)
            block(d, {-8.3f + static_cast<float>(k) * 3.32f, 0.05f, 3.9f}, {0.5f, 0.6f, 0.2f},
                  rubber, 0.04f);
    }

    // Level 8's rope bridge: the deck of planks on its beams, the posts at its ends and the
    // hand ropes; the deck of level 10's bridge and level 9's jetty (on piles, below its box).
    deck(m.mesh(m.node("Bridge8")), {2.4f, 0.4f, 42}, planks);
    deck(m.mesh(m.node("Bridge10")), {5, 0.5f, 32}, planks);
    {
        Mesh& j = m.mesh(m.node("Jetty"));  // 3 x 0.4 x 14 and piles into the lake bed
        deck(j, {3, 0.4f, 14}, planks);
        for (int k = 0; k < 4; ++k)
            for (float sx : {-1.0f, 1.0f})
                j.lathe({{0.14f, -3.0f}, {0.14f, 0.3f}, {0, 0.35f}},
                        {sx * 1.6f, 0, -6 + static_cast<float>(k) * 4}, 1, 6, woodDark);
    }
    {
        Mesh& p = m.mesh(m.node("Post"));  // 0.4 x 1.6 x 0.4: a timber post, lashed
        p.lathe({{0.2f, -0.8f}, {0.19f, 0.6f}, {0.12f, 0.8f}, {0, 0.8f}}, {}, 1, 8, woodLight);
        for (float y : {0.25f, 0.4f})
            p.lathe({{0.205f, y - 0.05f}, {0.205f, y + 0.05f}}, {}, 1, 8, rope);
    }
    {
        Mesh& r = m.mesh(m.node("Rope"));  // 0.12 x 1.1 x 42: a hand rope with hangers
        const auto sag = [](float z) { return 0.49f - 0.18f * (1 - (z / 21) * (z / 21)); };
        constexpr int kSpans = 14;
        for (int k = 0; k < kSpans; ++k) {
            const float z0 = -21 + static_cast<float>(k) * 3, z1 = z0 + 3;
            tube(r, {0, sag(z0), z0}, {0, sag(z1), z1}, 0.05f, 5, rope, false);
            tube(r, {0, sag(z0) - 0.45f, z0}, {0, sag(z1) - 0.45f, z1}, 0.035f, 4, rope, false);
            tube(r, {0, -0.55f, z0 + 1.5f}, {0, sag(z0 + 1.5f), z0 + 1.5f}, 0.025f, 4, rope);
        }
        // The rope's ends, tied off at the full height of its box.
        for (float sz : {-1.0f, 1.0f})
            tube(r, {0, -0.55f, sz * 21}, {0, 0.55f, sz * 21}, 0.06f, 6, rope);
    }

    // Level 9's buoys: a red float with a white band, a mast and a light (the object's sphere
    // is the float; the mast stands above it).
    {
        Mesh& b = m.mesh(m.node("Buoy"));
        b.lathe({{0, -0.5f},
                 {0.3f, -0.42f},
                 {0.46f, -0.2f},
                 {0.5f, 0.0f},
                 {0.45f, 0.22f},
                 {0.3f, 0.42f},
                 {0, 0.48f}},
                {}, 1, 12, red);
        b.lathe({{0.505f, -0.08f}, {0.505f, 0.08f}}, {}, 1, 12, white);
        b.lathe({{0.05f, 0.45f}, {0.04f, 1.2f}, {0, 1.2f}}, {}, 1, 6, steel);
        b.lathe({{0, 1.15f}, {0.09f, 1.2f}, {0.09f, 1.32f}, {0, 1.38f}}, {}, 1, 8, lamp);
        for (float a : {0.0f, 2.1f, 4.2f})
            tube(b, {std::cos(a) * 0.3f, 0.42f, std::sin(a) * 0.3f}, {0, 0.95f, 0}, 0.02f, 4,
                 steel);
    }

    // Level 2's fountain: a stone basin of water filling the 5 x 1.2 x 5 box, a column with a
    // bowl rising above it.
    {
        Mesh& f = m.mesh(m.node("Fountain"));
        f.lathe(
            {{2.5f, -0.6f}, {2.5f, 0.5f}, {2.4f, 0.6f}, {2.15f, 0.6f}, {2.15f, 0.3f}, {0, 0.3f}},
            {}, 1, 16, stone);
        std::vector<V3> pool;
        for (int k = 16; k > 0; --k) {
            const float a = 2 * kPi * static_cast<float>(k) / 16.0f;
            pool.push_back({std::cos(a) * 2.16f, 0.4f, std::sin(a) * 2.16f});
        }
        facing(f, pool, {0, 1, 0}, water);
        f.lathe({{0.35f, 0.4f},
                 {0.25f, 0.6f},
                 {0.22f, 1.5f},
                 {0.9f, 1.75f},
                 {0.95f, 1.85f},
                 {0.8f, 1.85f},
                 {0.8f, 1.78f},
                 {0, 1.78f}},
                {}, 1, 12, stone);
        f.lathe({{0.78f, 1.8f}, {0, 1.8f}}, {}, 1, 12, water);
        f.lathe({{0.1f, 1.8f}, {0.08f, 2.3f}, {0.14f, 2.35f}, {0, 2.45f}}, {}, 1, 8, stone);
    }
    return m;
}

}  // namespace assetgen
