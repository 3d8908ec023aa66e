/*
 * Checks how NavGeometry gathers triangles from floors, raw arrays and posed boxes into one vertex
 * list and one index list. The tests read those lists back through the indices, so they hold
 * whatever order a box's vertices come in. Input that cannot form a triangle is expected to show
 * up in problems() while the rest is kept.
 */
#include "platform/nav/nav_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace triform {
namespace {

TEST(NavGeometry, AddTrianglesOffsetsIndicesPastEarlierGeometry) {
    NavGeometry g;
    g.addFloor(0, 0, 1, 1);  // four vertices
    const std::array<Vec3, 3> v{{{5, 0, 5}, {5, 0, 6}, {6, 0, 5}}};
    const std::array<std::uint32_t, 3> i{0, 1, 2};
    g.addTriangles(v, i);
    ASSERT_EQ(g.triangleCount(), 3u);
    // The floor's two triangles take indices 0 to 5, so entry 6 is the new triangle's first
    // corner. Without the offset it would still hold 0 and name a floor vertex.
    EXPECT_EQ(g.vertices()[g.indices()[6]], (Vec3{5, 0, 5}));
    EXPECT_EQ(g.vertices()[g.indices()[8]], (Vec3{6, 0, 5}));
    EXPECT_TRUE(g.problems().empty());
}

TEST(NavGeometry, BadTrianglesAreLeftOutAndNamed) {
    NavGeometry g;
    const std::array<Vec3, 3> v{{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}};
    // With three vertices the valid indices are 0 to 2, and 8 = 2 * 3 + 2 leaves two over.
    const std::array<std::uint32_t, 8> i{0, 1, 2, 0, 1, 3, 2, 1};  // ok, index 3 bad, 2 spare
    g.addTriangles(v, i, "scene Test, object Ground");
    EXPECT_EQ(g.triangleCount(), 1u);
    ASSERT_EQ(g.problems().size(), 2u);
    EXPECT_EQ(
        g.problems()[0],
        "scene Test, object Ground: triangle 1 refers to a vertex past the 3 given; left out");
    EXPECT_EQ(g.problems()[1],
              "scene Test, object Ground: 8 indices is not a whole number of triangles; the last "
              "2 left out");
}

// Each face of a posed box is two triangles lying in that face of the turned box; Top gives
// only the face on the box's own +y side.
TEST(NavGeometry, PosedBoxFacesLieOnTheTurnedBox) {
    const Vec3 center{10, 2, -3}, half{2, 0.5f, 1};
    const Quat turn = Quat::euler(30, 45, 0);
    const std::array<Vec3, 3> axes{turn * Vec3::right(), turn * Vec3::up(), turn * Vec3::forward()};
    const std::array<float, 3> reach{half.x, half.y, half.z};
    struct Case {
        NavGeometry::BoxFaces faces;
        std::array<int, 6> perFace;  // triangles on +x, -x, +y, -y, +z, -z
    };
    for (const Case c : {Case{NavGeometry::BoxFaces::Top, {0, 0, 2, 0, 0, 0}},
                         Case{NavGeometry::BoxFaces::All, {2, 2, 2, 2, 2, 2}}}) {
        NavGeometry g;
        g.addBox(center, half, turn, c.faces);
        std::array<int, 6> counted{};
        for (std::size_t t = 0; t < g.triangleCount(); ++t) {
            for (int f = 0; f < 6; ++f) {
                // Even f is the positive side and f / 2 the axis: f = 3 gives side -1 on axis 1,
                // the -y face.
                const float side = f % 2 == 0 ? 1.0f : -1.0f;
                const auto axis = static_cast<std::size_t>(f / 2);
                bool onFace = true;
                for (int k = 0; k < 3; ++k) {
                    const Vec3 p = g.vertices()[g.indices()[3 * t + static_cast<std::size_t>(k)]];
                    // A corner's offset from the centre, projected on the face's axis, must equal
                    // the signed half size, here 0.5 for +y and -0.5 for -y. The tolerance absorbs
                    // rounding from the rotation.
                    onFace = onFace &&
                             std::fabs((p - center).dot(axes[axis]) - side * reach[axis]) < 1e-4f;
                }
                // All three corners must pass; two adjacent faces share only an edge, so a
                // triangle with area counts for one face at most.
                counted[static_cast<std::size_t>(f)] += onFace ? 1 : 0;
            }
        }
        EXPECT_EQ(counted, c.perFace);
    }
}

}  // namespace
}  // namespace triform
