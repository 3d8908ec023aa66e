#include "platform/nav/nav_corridor.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/platform/nav/nav_test_levels.h"

namespace triform {
namespace {

using QueryPtr = std::unique_ptr<dtNavMeshQuery, decltype(&dtFreeNavMeshQuery)>;

// Our corridor and Detour's, given the same path and the same moves, end in the same state, bit
// for bit: the moves that stay on a polygon or step onto the next one of the path take our
// short way; the others (sideways off the path, several polygons at once, into a wall, off the
// mesh's edge) merge as Detour does. Walked on the floor with the wall, whose mesh has polygons
// of many shapes round the wall's end.
TEST(NavCorridor, MovesAsDetoursCorridorDoes) {
    const NavMesh mesh = navtest::build(navtest::wallFloor());
    ASSERT_TRUE(mesh.valid());
    QueryPtr query(dtAllocNavMeshQuery(), &dtFreeNavMeshQuery);
    ASSERT_TRUE(dtStatusSucceed(query->init(mesh.detour(), 2048)));
    const dtQueryFilter filter;
    Vec3 at;
    const dtPolyRef from = mesh.nearestPolygon({10, 0, 10}, 1, &at);
    Vec3 to;
    const dtPolyRef goal = mesh.nearestPolygon({30, 0, 10}, 1, &to);
    ASSERT_NE(from, 0u);
    ASSERT_NE(goal, 0u);
    const float start[3] = {at.x, at.y, at.z}, end[3] = {to.x, to.y, to.z};
    std::vector<dtPolyRef> path(NavCorridor::kMaxPath);
    int count = 0;
    ASSERT_TRUE(dtStatusSucceed(query->findPath(from, goal, start, end, &filter, path.data(),
                                                &count, NavCorridor::kMaxPath)));
    ASSERT_GT(count, 3);

    NavCorridor ours;
    dtPathCorridor theirs;
    ASSERT_TRUE(theirs.init(NavCorridor::kMaxPath));
    ours.reset(from, start);
    theirs.reset(from, start);
    ours.set(end, path.data(), count);
    theirs.setCorridor(end, path.data(), count);

    const auto same = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(std::memcmp(ours.pos(), theirs.getPos(), sizeof(float) * 3), 0)
            << ours.pos()[0] << ", " << ours.pos()[2] << " vs " << theirs.getPos()[0] << ", "
            << theirs.getPos()[2];
        ASSERT_EQ(ours.count(), theirs.getPathCount());
        ASSERT_EQ(std::memcmp(ours.path(), theirs.getPath(),
                              sizeof(dtPolyRef) * static_cast<std::size_t>(ours.count())),
                  0);
        ASSERT_EQ(std::memcmp(ours.target(), theirs.getTarget(), sizeof(float) * 3), 0);
    };
    // Walk the way in small steps towards its corners (the agent's usual steps), then the odd
    // moves.
    int steps = 0;
    while (steps < 2000 && ours.count() > 1) {
        float corners[3 * 4];
        int n = 0;
        query->findStraightPath(ours.pos(), ours.target(), ours.path(), ours.count(), corners,
                                nullptr, nullptr, &n, 4);
        int c = 0;  // the first corner is where the agent stands
        while (c + 1 < n && std::hypot(corners[3 * c] - ours.pos()[0],
                                       corners[3 * c + 2] - ours.pos()[2]) < 0.01f)
            ++c;
        ASSERT_GT(n, 0);
        float dir[3] = {corners[3 * c] - ours.pos()[0], 0, corners[3 * c + 2] - ours.pos()[2]};
        const float len = std::hypot(dir[0], dir[2]);
        const float step = std::min(len, 0.07f);
        const float next[3] = {ours.pos()[0] + dir[0] / std::max(len, 1e-6f) * step, ours.pos()[1],
                               ours.pos()[2] + dir[2] / std::max(len, 1e-6f) * step};
        ASSERT_TRUE(ours.movePosition(next, *query, filter));
        ASSERT_TRUE(theirs.movePosition(next, query.get(), &filter));
        same("walking the way");
        ++steps;
        if (len < 0.01f) break;
    }
    EXPECT_GT(steps, 100);
    struct Move {
        const char* what;
        float x, z;
    };
    const Move moves[] = {
        {"sideways off the path", 25, 20}, {"a long jump back", 10, 30},
        {"into the wall", 22, 20},         {"off the mesh's edge", -5, 30},
        {"back onto open floor", 5, 5},    {"a short step", 5.05f, 5.02f},
        {"round the wall's end", 20, 36},
    };
    for (const Move& m : moves) {
        const float next[3] = {m.x, 0, m.z};
        EXPECT_EQ(ours.movePosition(next, *query, filter),
                  theirs.movePosition(next, query.get(), &filter));
        same(m.what);
    }
    // The end moved, and the look for a shortcut and a better way, as Detour's.
    const float moved[3] = {32, 0, 12};
    EXPECT_EQ(ours.moveTarget(moved, *query, filter),
              theirs.moveTargetPosition(moved, query.get(), &filter));
    same("the end moved");
    const float ahead[3] = {20, 0, 37};
    ours.shortcut(ahead, 15, *query, filter);
    theirs.optimizePathVisibility(ahead, 15, query.get(), &filter);
    same("a shortcut");
    ours.improve(*query, filter);
    theirs.optimizePathTopology(query.get(), &filter);
    same("a better way");
}

}  // namespace
}  // namespace triform
