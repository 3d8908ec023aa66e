/*
 * Gathers triangles from meshes, boxes and floors into one shared vertex list and one index list.
 * Each add notes the vertex count before appending and offsets its indices by it, so earlier
 * triangles stay valid. Solid boxes are also kept whole, since their triangles describe only the
 * surface. Input that addTriangles rejects is recorded as text and the rest is still added.
 */
#include "platform/nav/nav_geometry.h"

#include <array>
#include <string>

namespace triform {

std::array<Vec3, 8> NavGeometry::Box::corners() const {
    const Quat turn = rotation.normalized();
    std::array<Vec3, 8> out;
    for (std::size_t i = 0; i < 8; ++i) {
        // The bits of i choose the signs: i = 5 is binary 101, which gives +x, -y, +z in the box's
        // own axes. The quad table in addBox relies on this numbering.
        const Vec3 local{(i & 1) ? halfExtents.x : -halfExtents.x,
                         (i & 2) ? halfExtents.y : -halfExtents.y,
                         (i & 4) ? halfExtents.z : -halfExtents.z};
        out[i] = center + turn * local;
    }
    return out;
}

void NavGeometry::addTriangles(std::span<const Vec3> vertices,
                               std::span<const std::uint32_t> indices, std::string_view source) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    // Integer division drops the remainder: 8 indices give 8 / 3 * 3 = 6, so two triangles are
    // read and the last two indices are reported below.
    const std::size_t whole = indices.size() / 3 * 3;
    for (std::size_t i = 0; i < whole; i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Tested against the caller's own vertices before base is added; afterwards a bad index
        // could pass for a vertex of other data.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
            problems_.push_back(std::string(source) + ": triangle " + std::to_string(i / 3) +
                                " refers to a vertex past the " + std::to_string(vertices.size()) +
                                " given; left out");
            continue;
        }
        indices_.insert(indices_.end(), {base + a, base + b, base + c});
    }
    if (whole != indices.size()) {
        problems_.push_back(std::string(source) + ": " + std::to_string(indices.size()) +
                            " indices is not a whole number of triangles; the last " +
                            std::to_string(indices.size() - whole) + " left out");
    }
}

void NavGeometry::addTriangle(Vec3 a, Vec3 b, Vec3 c) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), {a, b, c});
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void NavGeometry::addBox(Vec3 center, Vec3 halfExtents, Quat rotation, BoxFaces faces) {
    const Box box{center, halfExtents, rotation};
    const std::array<Vec3, 8> corners = box.corners();
    // Top first, so that BoxFaces::Top takes just the first quad.
    static constexpr std::array<std::array<std::uint32_t, 4>, 6> kQuads{{
        {2, 6, 7, 3},  // +y
        {0, 1, 5, 4},  // -y
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // -x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // -z
    }};
    const std::size_t quadCount = faces == BoxFaces::Top ? 1 : kQuads.size();
    if (faces == BoxFaces::All) solids_.push_back(box);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), corners.begin(), corners.end());
    for (std::size_t q = 0; q < quadCount; ++q) {
        const auto& v = kQuads[q];
        // Splits the quad along its first diagonal: the top, {2, 6, 7, 3}, becomes the triangles
        // 2-6-7 and 2-7-3.
        indices_.insert(indices_.end(), {base + v[0], base + v[1], base + v[2], base + v[0],
                                         base + v[2], base + v[3]});
    }
}

void NavGeometry::addFloor(float minX, float minZ, float maxX, float maxZ, float y) {
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(),
                     {{minX, y, minZ}, {minX, y, maxZ}, {maxX, y, maxZ}, {maxX, y, minZ}});
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void NavGeometry::clear() {
    vertices_.clear();
    indices_.clear();
    solids_.clear();
    problems_.clear();
}

}  // namespace triform
