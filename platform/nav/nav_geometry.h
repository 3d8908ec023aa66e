#pragma once
// The walkable world as the navigation mesh builder sees it: a soup of triangles in world space
// (y up). Triangles may run either way round; the builder decides what is walkable from each
// triangle's slope, whichever side faces up. Everything added also blocks: a tall box on the
// ground cuts a hole into the walkable area around it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"

namespace triform {

class NavGeometry {
public:
    /// Which faces of a box to add. Top is the face on the box's own +y side.
    enum class BoxFaces { Top, All };

    /// Appends triangles. `indices` holds three entries per triangle, each an index into
    /// `vertices`; both are copied. A triangle with an index out of range, or a trailing
    /// incomplete one, is left out and described in problems(); `source` names the data in
    /// that message (e.g. "scene GamePlay, object Ground").
    void addTriangles(std::span<const Vec3> vertices, std::span<const std::uint32_t> indices,
                      std::string_view source = "triangles");
    /// Appends one triangle.
    void addTriangle(Vec3 a, Vec3 b, Vec3 c);
    /// Appends the faces of a box centred at `center` with half sizes `halfExtents` (units),
    /// turned by `rotation` about its centre. With BoxFaces::All the box is solid: its inside
    /// is filled, so no walkable floor is found within it.
    void addBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat::identity(),
                BoxFaces faces = BoxFaces::All);
    /// Appends a flat rectangle at height `y` from (minX, minZ) to (maxX, maxZ): a floor.
    void addFloor(float minX, float minZ, float maxX, float maxZ, float y = 0.0f);

    /// Vertices added so far, in world units. Valid until the next add.
    const std::vector<Vec3>& vertices() const { return vertices_; }
    /// Three vertex indices per triangle. Valid until the next add.
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t triangleCount() const { return indices_.size() / 3; }
    bool empty() const { return indices_.empty(); }
    /// A solid box added with BoxFaces::All.
    struct Box {
        Vec3 center, halfExtents;
        Quat rotation;
        /// The eight corners in world space; corner i is on the box's +x side when bit 0 of i is
        /// set, +y for bit 1, +z for bit 2.
        std::array<Vec3, 8> corners() const;
    };
    /// The solid boxes added so far. Valid until the next add.
    const std::vector<Box>& solids() const { return solids_; }
    /// One message per piece of data that addTriangles left out, oldest first.
    const std::vector<std::string>& problems() const { return problems_; }
    void clear();

private:
    std::vector<Vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<Box> solids_;
    std::vector<std::string> problems_;
};

}  // namespace triform
