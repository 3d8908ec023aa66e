#pragma once
// An agent's path as NavWorld keeps it between steps: where the agent stands, the polygons from
// the one it stands on to the one the path ends in, and the point the path ends at. Moving the
// agent or the end along the mesh keeps the path's front or end up to date.
//
// Made after Detour's path corridor, with one difference: a step that leaves the agent on its
// polygon, or takes it onto the next polygon of its path (nearly every step), updates the front
// without the look along the whole path for the furthest polygon the move touched, which on a
// long path cost more than the move. Other moves merge as Detour's corridor does.

#include <cstdint>
#include <vector>

class dtNavMeshQuery;
class dtQueryFilter;

namespace triform {

class NavCorridor {
public:
    /// Polygons a path holds at most.
    static constexpr int kMaxPath = 256;

    NavCorridor() : path_(kMaxPath) {}

    /// A path of one polygon, `ref`, with the agent and the end at `pos`.
    void reset(std::uint32_t ref, const float* pos);
    /// A new path from the agent's polygon (`polys[0]`) to `target`; at most kMaxPath polygons.
    void set(const float* target, const std::uint32_t* polys, int count);
    /// Walks the agent towards `to` along the mesh (stopping at walls and edges, kept on the
    /// surface); false when the mesh refused the move (the agent stays).
    bool movePosition(const float* to, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    /// Moves the path's end towards `to` along the mesh; false when refused.
    bool moveTarget(const float* to, const dtNavMeshQuery& query, const dtQueryFilter& filter);
    /// Cuts the corner when `next` (a corner ahead, within `range`) is in straight view along
    /// the mesh; true when the path changed.
    bool shortcut(const float* next, float range, const dtNavMeshQuery& query,
                  const dtQueryFilter& filter);
    /// A short search for a better way along the path's front; true when the path changed.
    bool improve(dtNavMeshQuery& query, const dtQueryFilter& filter);

    const float* pos() const { return pos_; }
    const float* target() const { return target_; }
    const std::uint32_t* path() const { return path_.data(); }
    int count() const { return count_; }
    std::uint32_t first() const { return count_ > 0 ? path_[0] : 0; }
    std::uint32_t last() const {
        return count_ > 0 ? path_[static_cast<std::size_t>(count_ - 1)] : 0;
    }

private:
    float pos_[3] = {0, 0, 0};
    float target_[3] = {0, 0, 0};
    std::vector<std::uint32_t> path_;
    int count_ = 0;
};

}  // namespace triform
