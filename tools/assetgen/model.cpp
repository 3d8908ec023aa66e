/*
 * Builds flat-shaded polygon meshes and turns a tree of named nodes into the bytes of one glTF 2.0
 * binary. The shape procedures all end in Mesh::face, which cleans the corner list; box, extrudeX
 * and rock go there through outward, which fixes the winding, while lathe relies on its own corner
 * order. Paints and nodes are kept in vectors, and their indices are the handles callers pass back
 * and the indices written to the file. Model::glb reads all of it at the end, splits faces into
 * triangles and collects vertex data in a Bin before writing the header and chunks.
 */
#include "tools/assetgen/model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kUvPerMetre = 0.5f;  // a skin's picture repeats every 2 m

float dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

/// The face's normal by Newell's method (the outward one for corners in the house order).
V3 newell(const std::vector<V3>& c) {
    // Every edge adds to the sum, so corners in a straight line do no harm. The unit square
    // (0,0,0), (1,0,0), (1,1,0), (0,1,0) sums to (0,0,2), twice its area along +z, and is then
    // scaled to length 1.
    V3 n;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const V3 a = c[i], b = c[(i + 1) % c.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    // A face without area has no direction; it gets straight up instead of a division by zero.
    const float len = std::sqrt(dot(n, n));
    return len > 1e-12f ? n * (1.0f / len) : V3{0, 1, 0};
}

/// Adds the face of a convex solid with `inside` a point within it: turned to face away.
void outward(Mesh& mesh, std::vector<V3> corners, V3 inside, int m) {
    V3 centre;
    for (const V3& c : corners) centre = centre + c;
    centre = centre * (1.0f / static_cast<float>(corners.size()));
    if (dot(newell(corners), centre - inside) < 0) std::reverse(corners.begin(), corners.end());
    mesh.face(corners, m);
}

/// Where local lathe coordinates (around y) land for `axis`: a cyclic turn of the axes.
V3 onAxis(int axis, float a, float b, float c) {
    // A cyclic turn keeps the handedness, so winding worked out for y is right for x and z as
    // well; swapping just two axes would turn every face inside out. The second argument is the
    // height along the axis.
    switch (axis) {
        case 0:
            return {b, c, a};
        case 2:
            return {c, a, b};
        default:
            return {a, b, c};
    }
}

// Mixes the bits with no state of its own, so the same corner and seed give the same lump on every
// run. The multiplications wrap, as unsigned arithmetic does.
std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

}  // namespace

void Mesh::face(const std::vector<V3>& corners, int m) {
    Face f{{}, m};
    for (const V3& c : corners) {
        // Corners that repeat (a cone's tip) add nothing but empty triangles.
        if (!f.corners.empty()) {
            const V3 d = c - f.corners.back();
            // d is compared squared, so 1e-12 means corners closer than a millionth of a metre.
            // The comparison is with the last corner kept, not the last one given.
            if (dot(d, d) < 1e-12f) continue;
        }
        f.corners.push_back(c);
    }
    // The outline is closed, so a last corner that falls on the first is a repeat as well.
    while (f.corners.size() > 1) {
        const V3 d = f.corners.front() - f.corners.back();
        if (dot(d, d) >= 1e-12f) break;
        f.corners.pop_back();
    }
    // Every stored face has at least three corners; triangles() subtracts 2 from an unsigned size
    // and relies on this.
    if (f.corners.size() >= 3) faces_.push_back(std::move(f));
}

std::size_t Mesh::triangles() const {
    std::size_t n = 0;
    for (const Face& f : faces_) n += f.corners.size() - 2;
    return n;
}

void Mesh::box(V3 low, V3 high, int m, float bevel) {
    // low must not exceed high on any axis, since the half extents in h give clamp its upper
    // bound. That bound keeps the inset faces from shrinking to nothing: half extents 1, 0.5 and 2
    // with a bevel of 0.6 give b = 0.45.
    const V3 c = (low + high) * 0.5f, h = (high - low) * 0.5f;
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.9f);
    const auto at = [&](float x, float y, float z) { return V3{c.x + x, c.y + y, c.z + z}; };
    if (b <= 0) {
        for (int axis = 0; axis < 3; ++axis)
            for (float s : {-1.0f, 1.0f}) {
                std::vector<V3> q;
                // The pairs walk round the square, so the quad does not cross itself. As the axes
                // are taken in cyclic order, the normal points along +axis, and outward reverses
                // the face for s = -1.
                for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
                    float p[3];
                    p[axis] = s * (&h.x)[axis];
                    p[(axis + 1) % 3] = static_cast<float>(u) * (&h.x)[(axis + 1) % 3];
                    p[(axis + 2) % 3] = static_cast<float>(v) * (&h.x)[(axis + 2) % 3];
                    q.push_back(at(p[0], p[1], p[2]));
                }
                outward(*this, q, c, m);
            }
        return;
    }
    // A chamfered box: six faces inset by the bevel, twelve edge strips, eight corner triangles.
    const float X = h.x, Y = h.y, Z = h.z;
    for (float s : {-1.0f, 1.0f}) {
        outward(*this,
                {at(s * X, -(Y - b), -(Z - b)), at(s * X, Y - b, -(Z - b)), at(s * X, Y - b, Z - b),
                 at(s * X, -(Y - b), Z - b)},
                c, m);
        outward(*this,
                {at(-(X - b), s * Y, -(Z - b)), at(X - b, s * Y, -(Z - b)), at(X - b, s * Y, Z - b),
                 at(-(X - b), s * Y, Z - b)},
                c, m);
        outward(*this,
                {at(-(X - b), -(Y - b), s * Z), at(X - b, -(Y - b), s * Z), at(X - b, Y - b, s * Z),
                 at(-(X - b), Y - b, s * Z)},
                c, m);
    }
    // Two signs pick one of four parallel edges, and u below adds the third for a corner. Strips
    // and triangles use the same points as the inset faces, so the surface closes without gaps; a
    // bevelled box has 44 triangles, a sharp one 12.
    for (float s : {-1.0f, 1.0f})
        for (float t : {-1.0f, 1.0f}) {
            // Edges along z, along x and along y.
            outward(*this,
                    {at(s * X, t * (Y - b), -(Z - b)), at(s * (X - b), t * Y, -(Z - b)),
                     at(s * (X - b), t * Y, Z - b), at(s * X, t * (Y - b), Z - b)},
                    c, m);
            outward(*this,
                    {at(-(X - b), s * Y, t * (Z - b)), at(-(X - b), s * (Y - b), t * Z),
                     at(X - b, s * (Y - b), t * Z), at(X - b, s * Y, t * (Z - b))},
                    c, m);
            outward(*this,
                    {at(s * X, -(Y - b), t * (Z - b)), at(s * (X - b), -(Y - b), t * Z),
                     at(s * (X - b), Y - b, t * Z), at(s * X, Y - b, t * (Z - b))},
                    c, m);
            for (float u : {-1.0f, 1.0f})
                outward(*this,
                        {at(s * X, t * (Y - b), u * (Z - b)), at(s * (X - b), t * Y, u * (Z - b)),
                         at(s * (X - b), t * (Y - b), u * Z)},
                        c, m);
        }
}

void Mesh::extrudeX(const std::vector<std::pair<float, float>>& zy, float x0, float x1, int m) {
    if (zy.size() < 3) return;
    float cz = 0, cy = 0;
    for (auto [z, y] : zy) cz += z, cy += y;
    // The mean of the corners, halfway along x, lies inside only because the polygon is convex.
    // Note that the pairs hold z first and y second.
    const V3 inside{(x0 + x1) * 0.5f, cy / static_cast<float>(zy.size()),
                    cz / static_cast<float>(zy.size())};
    std::vector<V3> left, right;
    for (std::size_t i = 0; i < zy.size(); ++i) {
        const auto [z0, y0] = zy[i];
        const auto [z1, y1] = zy[(i + 1) % zy.size()];
        outward(*this, {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z1}, {x0, y1, z1}}, inside, m);
        left.push_back({x0, y0, z0});
        right.push_back({x1, y0, z0});
    }
    outward(*this, left, inside, m);
    outward(*this, right, inside, m);
}

void Mesh::lathe(const std::vector<std::pair<float, float>>& profile, V3 centre, int axis,
                 int segments, int m) {
    const auto point = [&](std::pair<float, float> p, int j) {
        // The remainder brings j = segments back to angle 0, so the last column ends on exactly
        // the same floats as the first and leaves no seam.
        const float a = 2 * kPi * static_cast<float>(j % segments) / static_cast<float>(segments);
        return centre + onAxis(axis, p.first * std::cos(a), p.second, p.first * std::sin(a));
    };
    // These faces skip outward, so the order matters: with the profile running up the axis, the
    // first edge goes up and the next towards +z, which gives a normal of +x at angle 0. A profile
    // running down would face inwards. A radius of 0 makes two corners meet, and face keeps a
    // triangle.
    for (std::size_t i = 0; i + 1 < profile.size(); ++i)
        for (int j = 0; j < segments; ++j)
            face({point(profile[i], j), point(profile[i + 1], j), point(profile[i + 1], j + 1),
                  point(profile[i], j + 1)},
                 m);
    // The caps: the first end faces back along the axis, the last forward.
    if (profile.front().first > 0) {
        std::vector<V3> cap;
        for (int j = 0; j < segments; ++j) cap.push_back(point(profile.front(), j));
        face(cap, m);
    }
    if (profile.back().first > 0) {
        std::vector<V3> cap;
        // Counting down visits the ring backwards, which turns this cap the other way from the
        // first one.
        for (int j = segments; j > 0; --j) cap.push_back(point(profile.back(), j));
        face(cap, m);
    }
}

void Mesh::rock(V3 centre, V3 size, float rough, unsigned seed, int m) {
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<V3> v{{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                      {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const int f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                          {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                          {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                          {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    const auto unit = [](V3 p) { return p * (1.0f / std::sqrt(dot(p, p))); };
    // Each corner moved by a number of its own position, so shared corners move together.
    const auto lump = [&](V3 p) {
        // Rounding to thousandths absorbs small float differences between faces that share a
        // corner. The offset keeps the number positive: on the unit sphere -1 becomes 99000 and
        // 0.5 becomes 100500.
        const auto q = [](float x) {
            return static_cast<std::uint32_t>(static_cast<int>(std::lround(x * 1000)) + 100000);
        };
        const std::uint32_t h =
            hash(q(p.x) * 73856093u ^ q(p.y) * 19349663u ^ q(p.z) * 83492791u ^ seed);
        // n runs from -1 to just under 1. The 0.5 below turns the full extents of size into radii:
        // with rough 0.2 and n = -1 the factor is 0.4, so a corner at p.y = 1 with size.y = 2 ends
        // 0.8 above centre. rough must stay below 1, or a corner could reach the centre.
        const float n = static_cast<float>(h % 10000) / 10000.0f * 2 - 1;
        const V3 s = p * (0.5f * (1 + rough * n));
        return centre + V3{s.x * size.x, s.y * size.y, s.z * size.z};
    };
    for (const auto& tri : f) {
        const V3 a = unit(v[tri[0]]), b = unit(v[tri[1]]), c = unit(v[tri[2]]);
        // Edge midpoints are pushed out to the sphere, and each triangle becomes four, 80 in all.
        const V3 ab = unit(a + b), bc = unit(b + c), ca = unit(c + a);
        for (const std::array<V3, 3>& s :
             {std::array<V3, 3>{a, ab, ca}, {ab, b, bc}, {ca, bc, c}, {ab, bc, ca}})
            outward(*this, {lump(s[0]), lump(s[1]), lump(s[2])}, centre, m);
    }
}

int Model::paint(float r, float g, float b, bool painted) {
    paints_.push_back({r, g, b, painted});
    return static_cast<int>(paints_.size() - 1);
}

// parent must be -1 or the index of a node; glb finds children by comparing it. Adding a node can
// move the vector's storage, so a Mesh& taken from mesh() must not be used after this call.
int Model::node(const std::string& name, int parent, V3 at) {
    nodes_.push_back({name, parent, at, {0, 0, 0, 1}, {}});
    return static_cast<int>(nodes_.size() - 1);
}

// The quaternion is stored as given and replaces the earlier one; glTF expects unit length. A
// quarter turn about y is (0, 0.7071, 0, 0.7071).
void Model::rotate(int node, float x, float y, float z, float w) {
    float* r = nodes_[static_cast<std::size_t>(node)].rot;
    r[0] = x, r[1] = y, r[2] = z, r[3] = w;
}

std::size_t Model::triangles() const {
    std::size_t n = 0;
    for (const Node& node : nodes_) n += node.mesh.triangles();
    return n;
}

namespace {

/// The binary chunk under construction: views 4-byte aligned.
struct Bin {
    std::vector<std::uint8_t> bytes;
    nlohmann::json views = nlohmann::json::array(), accessors = nlohmann::json::array();

    // Padding goes in before the offset is taken, so it belongs to no view: after a view of 6
    // bytes at 0, the next starts at 8. A target of 0 leaves the key out, as for an image.
    int view(const void* data, std::size_t size, int target) {
        while (bytes.size() % 4) bytes.push_back(0);
        const std::size_t at = bytes.size();
        bytes.resize(at + size);
        std::memcpy(bytes.data() + at, data, size);
        nlohmann::json v{{"buffer", 0}, {"byteOffset", at}, {"byteLength", size}};
        if (target) v["target"] = target;
        views.push_back(v);
        return static_cast<int>(views.size() - 1);
    }
    int floats(const std::vector<float>& f, int n, const char* type, bool bounds) {
        nlohmann::json a{{"bufferView", view(f.data(), f.size() * sizeof(float), 34962)},
                         {"componentType", 5126},
                         {"count", f.size() / static_cast<std::size_t>(n)},
                         {"type", type}};
        // glTF requires min and max for positions, so only those ask for bounds. The remainder
        // picks the component: for n = 3, value 4 is the y of the second vertex.
        if (bounds) {
            std::vector<float> lo(static_cast<std::size_t>(n), 1e30f),
                hi(static_cast<std::size_t>(n), -1e30f);
            for (std::size_t i = 0; i < f.size(); ++i) {
                lo[i % static_cast<std::size_t>(n)] =
                    std::min(lo[i % static_cast<std::size_t>(n)], f[i]);
                hi[i % static_cast<std::size_t>(n)] =
                    std::max(hi[i % static_cast<std::size_t>(n)], f[i]);
            }
            a["min"] = lo;
            a["max"] = hi;
        }
        accessors.push_back(a);
        return static_cast<int>(accessors.size() - 1);
    }
    int indices(const std::vector<std::uint16_t>& i) {
        accessors.push_back({{"bufferView", view(i.data(), i.size() * 2, 34963)},
                             {"componentType", 5123},
                             {"count", i.size()},
                             {"type", "SCALAR"}});
        return static_cast<int>(accessors.size() - 1);
    }
};

// A 1 x 1 white PNG: the image a painted material's texture names (the game draws the scene's
// own texture there instead).
constexpr std::uint8_t kWhitePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x78,
    0xda, 0x63, 0xf8, 0xff, 0xff, 0x3f, 0x00, 0x05, 0xfe, 0x02, 0xfe, 0x33, 0x12, 0x95,
    0x14, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Low byte first on any machine, as the .glb header requires.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> Model::glb() const {
    using nlohmann::json;
    Bin bin;
    json materials = json::array();
    bool anyPainted = false;
    // Every paint becomes a material, used or not, so that Face::m is also the material index in
    // the file.
    for (const Paint& p : paints_) {
        json pbr{{"baseColorFactor", {p.r, p.g, p.b, 1.0f}},
                 {"metallicFactor", 0},
                 {"roughnessFactor", 1}};
        if (p.painted) {
            pbr["baseColorTexture"] = {{"index", 0}};
            anyPainted = true;
        }
        materials.push_back({{"pbrMetallicRoughness", pbr}});
    }
    json nodes = json::array(), meshes = json::array(), roots = json::array();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        json node{{"name", n.name}};
        if (n.at.x != 0 || n.at.y != 0 || n.at.z != 0)
            node["translation"] = {n.at.x, n.at.y, n.at.z};
        // A unit quaternion with w = 1 is no rotation, which is the glTF default, so it can be
        // left out.
        if (n.rot[3] != 1) node["rotation"] = {n.rot[0], n.rot[1], n.rot[2], n.rot[3]};
        json children = json::array();
        for (std::size_t k = 0; k < nodes_.size(); ++k)
            if (nodes_[k].parent == static_cast<int>(i)) children.push_back(k);
        if (!children.empty()) node["children"] = children;
        if (n.parent < 0) roots.push_back(i);
        // One primitive per material the node's faces use.
        json primitives = json::array();
        for (std::size_t m = 0; m < paints_.size(); ++m) {
            std::vector<float> pos, nor, uv;
            std::vector<std::uint16_t> idx;
            for (const Mesh::Face& f : n.mesh.faces()) {
                if (f.m != static_cast<int>(m)) continue;
                // Each face gets its own vertices, all with this one normal; sharing them between
                // faces would lose the flat shading.
                const V3 normal = newell(f.corners);
                // The largest component picks the plane the picture is projected on, x winning
                // ties, then y. On a face towards x, the corner y = 2, z = 1 gets (0.5, -1); y is
                // negated because v runs down the image in glTF.
                const float ax = std::fabs(normal.x), ay = std::fabs(normal.y),
                            az = std::fabs(normal.z);
                // Indices have 16 bits, so one paint on one node must stay below 65,536 vertices.
                // A model of 5,000 triangles has at most 15,000.
                const auto base = static_cast<std::uint16_t>(pos.size() / 3);
                for (const V3& c : f.corners) {
                    pos.insert(pos.end(), {c.x, c.y, c.z});
                    nor.insert(nor.end(), {normal.x, normal.y, normal.z});
                    // Projected along the face's main axis.
                    if (ax >= ay && ax >= az)
                        uv.insert(uv.end(), {c.z * kUvPerMetre, -c.y * kUvPerMetre});
                    else if (ay >= az)
                        uv.insert(uv.end(), {c.x * kUvPerMetre, c.z * kUvPerMetre});
                    else
                        uv.insert(uv.end(), {c.x * kUvPerMetre, -c.y * kUvPerMetre});
                }
                // A fan from the first corner, which needs a convex face: four corners give 0, 1,
                // 2 and 0, 2, 3, with the winding kept.
                for (std::size_t k = 1; k + 1 < f.corners.size(); ++k)
                    idx.insert(idx.end(), {base, static_cast<std::uint16_t>(base + k),
                                           static_cast<std::uint16_t>(base + k + 1)});
            }
            // Must come before the calls on bin, or a paint this node does not use would leave
            // empty accessors in the file.
            if (idx.empty()) continue;
            const int p = bin.floats(pos, 3, "VEC3", true);
            const int q = bin.floats(nor, 3, "VEC3", false);
            const int t = bin.floats(uv, 2, "VEC2", false);
            primitives.push_back(
                {{"attributes", {{"POSITION", p}, {"NORMAL", q}, {"TEXCOORD_0", t}}},
                 {"indices", bin.indices(idx)},
                 {"material", m}});
        }
        // A node without faces still goes out with its name and place, as a parent for others. The
        // size is read before the push, so it is the new mesh's index.
        if (!primitives.empty()) {
            node["mesh"] = meshes.size();
            meshes.push_back({{"primitives", primitives}});
        }
        nodes.push_back(node);
    }
    json doc{{"asset", {{"version", "2.0"}, {"generator", "triform assetgen"}}},
             {"scene", 0},
             {"scenes", {{{"nodes", roots}}}},
             {"nodes", nodes},
             {"meshes", meshes},
             {"materials", materials}};
    // All painted materials point to texture 0, so one image serves them. Its view has to be added
    // before bin's views and length are copied into doc below.
    if (anyPainted) {
        doc["images"] = {
            {{"bufferView", bin.view(kWhitePng, sizeof kWhitePng, 0)}, {"mimeType", "image/png"}}};
        // An empty sampler leaves wrapping at the glTF default, repeat, which coordinates outside
        // 0 to 1 need.
        doc["samplers"] = {json::object()};
        doc["textures"] = {{{"source", 0}, {"sampler", 0}}};
    }
    while (bin.bytes.size() % 4) bin.bytes.push_back(0);
    doc["accessors"] = bin.accessors;
    doc["bufferViews"] = bin.views;
    doc["buffers"] = {{{"byteLength", bin.bytes.size()}}};
    // Chunk lengths must be multiples of 4; the text is padded with spaces, which JSON ignores,
    // where the binary chunk took zeros.
    std::string text = doc.dump();
    while (text.size() % 4) text.push_back(' ');

    std::vector<std::uint8_t> out;
    put32(out, 0x46546C67);  // "glTF"
    put32(out, 2);
    // The whole file: a 12-byte header and 8 bytes before each chunk. Text of 1000 bytes and data
    // of 5000 give 6028.
    put32(out, static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.bytes.size()));
    put32(out, static_cast<std::uint32_t>(text.size()));
    put32(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), text.begin(), text.end());
    put32(out, static_cast<std::uint32_t>(bin.bytes.size()));
    put32(out, 0x004E4942);  // "BIN"
    out.insert(out.end(), bin.bytes.begin(), bin.bytes.end());
    return out;
}

bool writeBytes(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path,
                std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // If the open failed, the stream is already in a failed state and this writes nothing, so the
    // test below covers that case too.
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        error = "could not be written";
        return false;
    }
    return true;
}

}  // namespace assetgen
