#pragma once
// The navigation mesh: the walkable surface of a level, built once from NavGeometry with
// Recast and queried with Detour. The mesh is cut into square tiles, so level size is bounded
// only by Detour's 32-bit polygon references (about four million tiles-times-polygons).
// Every walkable polygon carries flag kWalkableFlag; Detour's queries skip polygons whose flags
// are 0, so a mesh built here answers every query its geometry allows.
//
// Heights on the mesh are the geometry's, rounded up to the next multiple of cellHeight counted
// from the geometry's lowest point (a floor at the lowest point, and a box top a whole number of
// cellHeights above it, keep their height).
//
// A mesh that failed to build is empty (valid() is false), says why in error(), and answers
// every query with "nothing found". Building never throws.
//
// A built mesh keeps its tiles as Recast made them (tiles()): fromTiles() makes the same mesh
// again from them in well under a millisecond, polygon for polygon and reference for reference,
// so every query and every agent on it gives the same results bit for bit. NavMeshStore keeps
// them for the run and in baked files.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/nav/nav_geometry.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace triform {

/// How the walkable surface is carved out of the geometry. The defaults suit a human-sized
/// agent. Distances in world units, angles in degrees.
struct NavBuildSettings {
    float cellSize = 0.3f;        ///< horizontal voxel size; smaller is finer and slower
    float cellHeight = 0.2f;      ///< vertical voxel size
    float agentRadius = 0.5f;     ///< the walkable area keeps this far from walls and edges
    float agentHeight = 2.0f;     ///< headroom an agent needs
    float agentMaxClimb = 0.4f;   ///< highest step an agent walks up or down
    float agentMaxSlope = 45.0f;  ///< steepest walkable slope
    int tileSize = 128;           ///< tile side in cells (128 x 0.3 = 38.4 units)
};

/// The tiles of a built mesh as Recast made them, before Detour linked them, with the layout
/// Detour needs to take them again. Immutable once made; shared by the meshes made from it.
struct NavMeshTiles {
    NavBuildSettings settings;
    std::array<float, 3> origin{};  ///< the tile grid's corner, world units
    float tileWidth = 0;            ///< side of a tile, world units
    int maxTiles = 0;               ///< Detour's tile slots (a power of two)
    int maxPolys = 0;               ///< Detour's polygon slots per tile (a power of two)
    int polygonCount = 0;
    /// One Detour tile (dtCreateNavMeshData's output) each, in the order they are added.
    std::vector<std::vector<unsigned char>> tiles;
};

class NavMesh {
public:
    /// Polygon flag of every walkable polygon.
    static constexpr std::uint16_t kWalkableFlag = 1;

    /// Builds a mesh from `geometry`. On failure the result is empty and error() says why,
    /// prefixed by `source` (e.g. "scene GamePlay").
    static NavMesh build(const NavGeometry& geometry, const NavBuildSettings& settings = {},
                         std::string_view source = "navigation mesh");

    /// The mesh `tiles` describe (from a valid mesh's tiles(), or a checked baked file). On
    /// failure (Detour refuses a tile) the result is empty and error() says why.
    static NavMesh fromTiles(std::shared_ptr<const NavMeshTiles> tiles,
                             std::string_view source = "navigation mesh");

    /// An empty mesh (no polygons, every query finds nothing).
    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// True when the build succeeded and the mesh has at least one polygon.
    bool valid() const { return mesh_ != nullptr; }
    /// Why the build failed; empty for a valid mesh.
    const std::string& error() const { return error_; }
    /// The settings it was built with.
    const NavBuildSettings& settings() const { return settings_; }
    /// Number of walkable polygons over all tiles.
    int polygonCount() const { return polygonCount_; }
    /// Number of tiles that hold polygons.
    int tileCount() const { return tileCount_; }
    /// The tiles it was made from; nullptr for an empty mesh. Shared, immutable.
    const std::shared_ptr<const NavMeshTiles>& tiles() const { return tiles_; }

    /// The point of the mesh nearest to `point`, at most `maxDistance` units from it; nothing
    /// when no polygon is that close or the mesh is empty.
    std::optional<Vec3> closestPoint(Vec3 point, float maxDistance = kDefaultSnapDistance) const;
    /// The shortest walkable route from `from` to `to` (both snapped first) as its corner points,
    /// first `from`, last `to` or, if `to` cannot be reached, the nearest reachable point.
    /// Empty when either end is off the mesh.
    std::vector<Vec3> findPath(Vec3 from, Vec3 to) const;

    /// How far closestPoint searches by default, in units.
    static constexpr float kDefaultSnapDistance = 64.0f;

    /// The Detour mesh, for code that drives Detour itself (tools, benchmarks); nullptr when
    /// empty. Owned by this mesh and valid while it lives (a move keeps it valid).
    dtNavMesh* detour() const { return mesh_.get(); }
    /// Finds the nearest polygon as closestPoint does; 0 when none. For Detour-level callers.
    std::uint32_t nearestPolygon(Vec3 point, float maxDistance, Vec3* nearest) const;

private:
    struct MeshDeleter {
        void operator()(dtNavMesh* mesh) const;
    };
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* query) const;
    };

    NavBuildSettings settings_;
    std::shared_ptr<const NavMeshTiles> tiles_;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::string error_;
    int polygonCount_ = 0;
    int tileCount_ = 0;
};

}  // namespace triform
