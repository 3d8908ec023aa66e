/*
 * Keeps an agent's way over the navigation mesh as a list of polygons, with the position in the
 * first and the target tied to the last. reset() or set() lays down the list; movePosition() and
 * moveTarget() then slide one end along the surface and mend the list to match. shortcut() and
 * improve() replace its front part with a better one, by a ray or by a small search. The Detour
 * calls start from the first or last polygon, so the list must not be empty.
 */
#include "platform/nav/nav_corridor.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cstring>

namespace triform {

namespace {
constexpr int kMaxVisited = 16;  // polygons one move may cross
constexpr int kMaxShortcut = 32;
constexpr int kImproveIterations = 32;
}  // namespace

void NavCorridor::reset(std::uint32_t ref, const float* pos) {
    dtVcopy(pos_, pos);
    dtVcopy(target_, pos);
    path_[0] = ref;
    count_ = 1;
}

void NavCorridor::set(const float* target, const std::uint32_t* polys, int count) {
    // At least one polygon is copied, so polys must hold one even when count is 0. A list beyond
    // kMaxPath loses its tail, while the target stays as given.
    count = std::clamp(count, 1, kMaxPath);
    dtVcopy(target_, target);
    std::memcpy(path_.data(), polys, sizeof(std::uint32_t) * static_cast<std::size_t>(count));
    count_ = count;
}

bool NavCorridor::movePosition(const float* to, const dtNavMeshQuery& query,
                               const dtQueryFilter& filter) {
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    // A move that ends inside the agent's polygon is the move itself, as the walk along the
    // surface would find at its first look.
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    const dtNavMesh* mesh = query.getAttachedNavMesh();
    bool inside = false, flat = false;
    float flatHeight = 0;
    if (mesh && dtStatusSucceed(mesh->getTileAndPolyByRef(path_[0], &tile, &poly)) &&
        (poly->flags & filter.getIncludeFlags()) != 0 &&
        (poly->flags & filter.getExcludeFlags()) == 0) {
        float verts[3 * DT_VERTS_PER_POLYGON];
        for (int i = 0; i < poly->vertCount; ++i)
            dtVcopy(&verts[3 * i], &tile->verts[3 * poly->verts[i]]);
        // This test looks at x and z only; the height of the point is settled further down.
        inside = dtPointInPolygon(to, verts, poly->vertCount);
        // A flat polygon with no detail of its own: the surface's height is its corners'.
        const auto index = static_cast<std::size_t>(poly - tile->polys);
        flat = tile->detailMeshes && tile->detailMeshes[index].vertCount == 0;
        flatHeight = verts[1];
        // Stops at the first corner that differs: heights 2, 2, 2.5 are not flat.
        for (int i = 1; flat && i < poly->vertCount; ++i) flat = verts[3 * i + 1] == flatHeight;
    }
    if (inside) {
        dtVcopy(result, to);
        visited[0] = path_[0];
        visitedCount = 1;
    } else if (dtStatusFailed(query.moveAlongSurface(path_[0], pos_, to, &filter, result, visited,
                                                     &visitedCount, kMaxVisited))) {
        return false;
    }
    const bool stayed = visitedCount == 1 && visited[0] == path_[0];
    // A step into the next polygon just drops the front: path A B C with visited A B becomes B C.
    const bool onward =
        visitedCount == 2 && count_ > 1 && visited[0] == path_[0] && visited[1] == path_[1];
    if (onward) {
        std::memmove(path_.data(), path_.data() + 1,
                     sizeof(std::uint32_t) * static_cast<std::size_t>(count_ - 1));
        --count_;
    } else if (!stayed) {
        // Other moves are joined at the last polygon shared with the path: path A B C with visited
        // A D becomes D A B C, so the agent can still walk back to it.
        count_ = dtMergeCorridorStartMoved(path_.data(), count_, kMaxPath, visited, visitedCount);
    }
    // The old height stands if the look-up below fails.
    float h = pos_[1];
    if (inside && flat) {
        h = flatHeight;  // what the height look-up gives, bit for bit, without the look-up
    } else {
        query.getPolyHeight(path_[0], result, &h);
    }
    result[1] = h;
    dtVcopy(pos_, result);
    return true;
}

bool NavCorridor::moveTarget(const float* to, const dtNavMeshQuery& query,
                             const dtQueryFilter& filter) {
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int visitedCount = 0;
    if (dtStatusFailed(query.moveAlongSurface(last(), target_, to, &filter, result, visited,
                                              &visitedCount, kMaxVisited)))
        return false;
    // The same mending at the far end: path A B C with visited C D becomes A B C D.
    count_ = dtMergeCorridorEndMoved(path_.data(), count_, kMaxPath, visited, visitedCount);
    dtVcopy(target_, result);
    return true;
}

bool NavCorridor::shortcut(const float* next, float range, const dtNavMeshQuery& query,
                           const dtQueryFilter& filter) {
    float goal[3];
    dtVcopy(goal, next);
    float dist = dtVdist2D(pos_, goal);
    if (dist < 0.01f) return false;
    // Overshoot a little: it helps across open ground cut into tiles.
    dist = std::min(dist + 0.01f, range);
    float delta[3];
    dtVsub(delta, goal, pos_);
    // With range 10, a point 5 away gives a ray about 9.98 long, well past it; a point 20 away
    // gives a scale of 1, so the ray ends on it.
    dtVmad(goal, pos_, delta, range / dist);
    dtPolyRef hit[kMaxShortcut];
    float t = 0, normal[3];
    int hitCount = 0;
    query.raycast(path_[0], pos_, goal, &filter, &t, normal, hit, &hitCount, kMaxShortcut);
    // One polygon means the ray never left the current one, so there is nothing to cut; a small t
    // means a wall stopped it.
    if (hitCount <= 1 || t <= 0.99f) return false;
    const int before = count_;
    count_ = dtMergeCorridorStartShortcut(path_.data(), count_, kMaxPath, hit, hitCount);
    return count_ != before;
}

bool NavCorridor::improve(dtNavMeshQuery& query, const dtQueryFilter& filter) {
    // With fewer than three polygons there is no middle to improve.
    if (count_ < 3) return false;
    dtPolyRef found[kMaxShortcut];
    int foundCount = 0;
    query.initSlicedFindPath(path_[0], last(), pos_, target_, &filter);
    // The search is capped to bound the cost of a call, so it may stop before the target. The
    // partial finish then takes the way to the furthest polygon of the present path that it
    // reached, which lets the merge join the rest on.
    query.updateSlicedFindPath(kImproveIterations, nullptr);
    const dtStatus status =
        query.finalizeSlicedFindPathPartial(path_.data(), count_, found, &foundCount, kMaxShortcut);
    if (!dtStatusSucceed(status) || foundCount <= 0) return false;
    const int before = count_;
    const std::uint32_t front = path_[0];
    count_ = dtMergeCorridorStartShortcut(path_.data(), count_, kMaxPath, found, foundCount);
    return count_ != before || path_[0] != front;
}

}  // namespace triform
