#include "platform/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "tests/platform/nav/nav_test_levels.h"

namespace triform {
namespace {

using navtest::build;

float pathLength(const std::vector<Vec3>& path) {
    float length = 0;
    for (std::size_t i = 1; i < path.size(); ++i) length += distance(path[i - 1], path[i]);
    return length;
}

// Detour skips polygons whose flags are 0, so every polygon must carry the walkable flag or no
// query finds anything.
TEST(NavMesh, EveryPolygonIsFlaggedAndQueriesFindThem) {
    const NavMesh mesh = build(navtest::openFloor());
    ASSERT_TRUE(mesh.valid()) << mesh.error();
    EXPECT_TRUE(mesh.error().empty());
    const dtNavMesh* detour = mesh.detour();
    int polys = 0;
    for (int t = 0; t < detour->getMaxTiles(); ++t) {
        const dtMeshTile* tile = detour->getTile(t);
        if (!tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p, ++polys)
            EXPECT_EQ(tile->polys[p].flags, NavMesh::kWalkableFlag);
    }
    EXPECT_EQ(polys, mesh.polygonCount());
    EXPECT_GT(polys, 0);

    const auto at = mesh.closestPoint({20, 0.5f, 20});
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, 20, 1e-4f);
    EXPECT_NEAR(at->y, 0, 0.01f);
    EXPECT_NEAR(at->z, 20, 1e-4f);
    const auto path = mesh.findPath({2, 0, 2}, {38, 0, 38});
    ASSERT_EQ(path.size(), 2u);  // open floor: straight across
    EXPECT_NEAR(path.back().x, 38, 1e-3f);
    EXPECT_NEAR(path.back().z, 38, 1e-3f);
}

// The walkable area keeps the agent radius (0.5) from the floor's edges and from obstacles.
TEST(NavMesh, ClosestPointSnapsToTheNearestWalkablePoint) {
    const NavMesh mesh = build(navtest::wallFloor());
    ASSERT_TRUE(mesh.valid()) << mesh.error();
    struct Case {
        const char* what;
        Vec3 query;
        float maxDistance;
        bool found;
        Vec3 expected;
    };
    const Case cases[] = {
        {"beyond the +x edge", {60, 0, 10}, 64, true, {39.5f, 0, 10}},
        {"below the floor", {10, -3, 10}, 64, true, {10, 0, 10}},
        {"inside the wall", {19.8f, 0.2f, 10}, 64, true, {18.5f, 0, 10}},
        {"above the wall, onto its top", {20.5f, 4, 10}, 64, true, {20.4f, 3, 10}},
        {"farther than allowed", {60, 0, 10}, 10, false, {}},
        {"far off in z", {10, 0, -150}, 64, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto at = mesh.closestPoint(c.query, c.maxDistance);
        ASSERT_EQ(at.has_value(), c.found);
        if (!at) continue;
        EXPECT_NEAR(at->x, c.expected.x, 0.35f);
        EXPECT_NEAR(at->y, c.expected.y, 0.01f);
        EXPECT_NEAR(at->z, c.expected.z, 0.35f);
    }
}

// A route past an obstacle or a hole goes round it: longer than the straight line, and no leg
// cuts through the blocked rectangle.
TEST(NavMesh, PathsGoRoundObstaclesAndHoles) {
    for (const navtest::BlockedLevel& c : navtest::blockedLevels()) {
        SCOPED_TRACE(c.what);
        const NavMesh mesh = build(c.geometry);
        ASSERT_TRUE(mesh.valid()) << mesh.error();
        const Vec3 from{5, 0, 5}, to{35, 0, 5};
        const auto path = mesh.findPath(from, to);
        ASSERT_GE(path.size(), 3u);
        EXPECT_NEAR(distance(path.back(), to), 0, 0.3f);
        EXPECT_GT(pathLength(path), 60.0f);  // up past z = 34 and back down
        for (std::size_t i = 1; i < path.size(); ++i) {
            for (int k = 0; k <= 20; ++k) {
                const float f = static_cast<float>(k) / 20.0f;
                const Vec3 p = path[i - 1] + (path[i] - path[i - 1]) * f;
                EXPECT_FALSE(navtest::inside(p, c.blocked)) << "leg " << i << " at " << f;
            }
        }
    }
}

// A level larger than one tile: tiles must be stitched together, or a path stops at a seam.
TEST(NavMesh, LargeLevelIsTiledAndPathsCrossTheSeams) {
    NavGeometry g;
    g.addFloor(-150, -150, 150, 150);
    for (int i = 0; i < 6; ++i) {
        const float x = -100.0f + 40.0f * static_cast<float>(i);
        g.addBox({x, 2, 0}, {3, 2, 40});
    }
    const NavMesh mesh = build(g);
    ASSERT_TRUE(mesh.valid()) << mesh.error();
    EXPECT_GE(mesh.tileCount(), 64);
    const Vec3 from{-140, 0, -140}, to{140, 0, 140};
    const auto path = mesh.findPath(from, to);
    ASSERT_GE(path.size(), 2u);
    EXPECT_NEAR(distance(path.back(), to), 0, 0.3f);
    EXPECT_LT(pathLength(path), 1.25f * distance(from, to));
}

// Triangles walkable from either side: a floor wound the other way round still builds, and a
// slope steeper than allowed does not count.
TEST(NavMesh, WalkabilityFollowsSlopeNotWinding) {
    struct Case {
        const char* what;
        std::array<Vec3, 4> corners;
        bool walkable;
    };
    const Case cases[] = {
        {"flat, one way", {{{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}}, true},
        {"flat, other way", {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}}, true},
        {"30 degrees", {{{0, 0, 0}, {0, 0, 10}, {10, 5.77f, 10}, {10, 5.77f, 0}}}, true},
        {"60 degrees", {{{0, 0, 0}, {0, 0, 10}, {10, 17.3f, 10}, {10, 17.3f, 0}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavGeometry g;
        const std::array<std::uint32_t, 6> quad{0, 1, 2, 0, 2, 3};
        g.addTriangles(c.corners, quad);
        const NavMesh mesh = build(g);
        EXPECT_EQ(mesh.valid(), c.walkable) << mesh.error();
    }
}

// A build that cannot work returns an empty mesh with a message naming the source and the
// problem, and the empty mesh answers queries with nothing.
TEST(NavMesh, FailedBuildsSayWhyAndAnswerNothing) {
    NavGeometry walls;
    walls.addTriangle({0, 0, 0}, {0, 5, 0}, {5, 0, 0});
    NavGeometry strip;
    strip.addFloor(0, 0, 0.6f, 30);  // narrower than an agent
    NavGeometry broken = navtest::openFloor();
    broken.addTriangle({1, std::numeric_limits<float>::quiet_NaN(), 1}, {1, 0, 2}, {2, 0, 1});
    NavBuildSettings zeroCells;
    zeroCells.cellSize = 0;
    struct Case {
        const char* what;
        NavGeometry geometry;
        NavBuildSettings settings;
        const char* message;
    };
    const Case cases[] = {
        {"empty", NavGeometry{}, {}, "level 3: no geometry to build from"},
        {"no walkable triangle", walls, {}, "level 3: none of the 1 triangles is walkable"},
        {"too narrow", strip, {}, "level 3: no walkable area is left for an agent of radius"},
        {"not a number", broken, {}, "level 3: vertex 4 is not a finite number"},
        {"bad setting", navtest::openFloor(), zeroCells, "level 3: cellSize must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NavMesh mesh = NavMesh::build(c.geometry, c.settings, "level 3");
        EXPECT_FALSE(mesh.valid());
        EXPECT_EQ(mesh.error().rfind(c.message, 0), 0u) << mesh.error();
        EXPECT_EQ(mesh.polygonCount(), 0);
        EXPECT_FALSE(mesh.closestPoint({0.3f, 0, 15}));
        EXPECT_TRUE(mesh.findPath({0.3f, 0, 1}, {0.3f, 0, 29}).empty());
    }
}

TEST(NavMesh, SameGeometryBuildsTheSameMesh) {
    const NavMesh a = build(navtest::cupFloor());
    const NavMesh b = build(navtest::cupFloor());
    ASSERT_TRUE(a.valid() && b.valid());
    EXPECT_EQ(a.polygonCount(), b.polygonCount());
    const auto pa = a.findPath({20, 0, 20}, {35, 0, 20});
    const auto pb = b.findPath({20, 0, 20}, {35, 0, 20});
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i], pb[i]);
}

}  // namespace
}  // namespace triform
