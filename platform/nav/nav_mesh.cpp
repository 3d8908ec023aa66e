/*
 * Turns a triangle soup into a tiled Detour mesh and answers nearest-point and path queries on it.
 * A build checks the settings, flattens the geometry, sorts it into tiles, runs the tiles one by
 * one through Recast and gathers their bytes in a NavMeshTiles; fromTiles then makes the mesh from
 * those bytes, so fresh and stored tiles take the same last step. A failure travels up as a string
 * or a false result and ends as an empty mesh with error_ set. Path queries first snap their ends
 * with nearestPolygon, and all queries share the mesh's one Detour query object.
 */
#include "platform/nav/nav_mesh.h"

// Sections: Recast resources held by unique_ptr; one tile through the Recast pipeline; the
// whole build; queries.

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace triform {

// nearestPolygon hands references out as std::uint32_t, and build divides 32 bits between salt,
// tile and polygon. With Detour's 64-bit references the first would cut them short and the second
// would no longer fit.
static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "Detour built with 64-bit references");

namespace {

// --- Recast resources -------------------------------------------------------------------------

struct RecastFree {
    // Each Recast type has a free function of its own; overload resolution picks it, so one
    // deleter type serves every RecastPtr.
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
    // Raw bytes are tile data from dtCreateNavMeshData or dtAlloc, so they must go back through
    // dtFree, not delete.
    void operator()(unsigned char* p) const { dtFree(p); }
};
// Owns a Recast or Detour allocation, so that the many early returns in buildTile and fromTiles
// release what was made up to that point.
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Keeps Recast's first error message so that a failed build can say what went wrong.
class BuildLog : public rcContext {
public:
    // Passing true turns on both logging and timers; only the log is wanted, so the timers are
    // switched off again.
    BuildLog() : rcContext(true) { enableTimer(false); }
    std::string firstError;

protected:
    // Keeps the first error alone, since later ones tend to be consequences of it. Warnings and
    // progress messages are dropped.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && firstError.empty() && len > 0) {
            firstError.assign(msg, static_cast<std::size_t>(len));
        }
    }
};

// The triangle soup flattened for Recast, with one area id per triangle and each triangle's
// extent on the ground plane (to pick the triangles of a tile).
struct Soup {
    // Three floats per vertex, in the order of NavGeometry's vertices, so its indices stay usable
    // unchanged. Every tile rasterizes against this whole array and selects only triangles.
    std::vector<float> vertices;
    std::vector<int> triangles;
    // Entry t belongs to the triangle at 3 * t in `triangles` and to groundBounds[t]; the arrays
    // must grow together.
    std::vector<unsigned char> areas;
    std::vector<std::array<float, 4>> groundBounds;  // min x, min z, max x, max z
    // Entry i pairs with solidBounds[i].
    std::vector<NavGeometry::Box> solids;
    std::vector<std::array<float, 4>> solidBounds;  // as groundBounds
    // Bounds of the vertices that triangles use; the lower x and z corner is also the origin of
    // the tile grid. build() raises bmax[1] by the agent's height after makeSoup has filled it.
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    // Counts triangles that pass the slope test only. Erosion or low headroom can still leave no
    // mesh, which build() reports separately.
    int walkableCount = 0;
};

// What lies in one tile (with its border): indices of triangles and of solid boxes.
struct TileContent {
    // An index may stand in several tiles, because a triangle near a tile edge also lies in the
    // neighbour's border.
    std::vector<int> triangles;
    std::vector<int> solids;
};

// Result of buildTile. Null `data` after a successful call means the tile has nothing to walk on,
// and build() then skips it.
struct TileData {
    int x = 0, z = 0;
    int polygons = 0;
    RecastPtr<unsigned char> data;
    int size = 0;
};

// Fills the inside of a solid box into the heightfield: Recast rasterizes only surfaces, and a
// hollow box would hold a walkable floor inside it. Each column whose centre passes through the
// box gets one unwalkable span from where the column enters the box to where it leaves; the
// box's own top face, rasterized as a triangle, keeps the top walkable where it is flat.
bool fillSolid(rcContext& log, rcHeightfield& hf, const NavGeometry::Box& box,
               const std::array<float, 4>& bounds, int mergeThreshold) {
    // The box is tested in its own frame, where it is three pairs of axis-aligned planes, however
    // it is turned in the world.
    const Quat toLocal = box.rotation.normalized().inverse();
    // World up seen from the box. Climbing a column by h moves the local point by h * up, so the
    // plane crossings below come out directly as world heights.
    const Vec3 up = toLocal * Vec3::up();
    const float dir[3] = {up.x, up.y, up.z};
    const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    // Clamping keeps bounds that reach past this tile's grid on valid columns. Edge columns picked
    // this way are still tested exactly, so a box outside the grid adds nothing to them.
    auto cell = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / hf.cs)), 0, count - 1);
    };
    const int x0 = cell(bounds[0], hf.bmin[0], hf.width),
              x1 = cell(bounds[2], hf.bmin[0], hf.width);
    const int z0 = cell(bounds[1], hf.bmin[2], hf.height),
              z1 = cell(bounds[3], hf.bmin[2], hf.height);
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            // The column's base is at world height 0, which is what makes `enter` and `leave`
            // absolute heights rather than offsets from the box.
            const Vec3 column{hf.bmin[0] + (static_cast<float>(x) + 0.5f) * hf.cs, 0,
                              hf.bmin[2] + (static_cast<float>(z) + 0.5f) * hf.cs};
            const Vec3 a = toLocal * (column - box.center);
            const float at[3] = {a.x, a.y, a.z};
            float enter = -1e30f, leave = 1e30f;  // heights along the column
            for (int i = 0; i < 3; ++i) {
                // The column runs parallel to this pair of planes, so dividing by dir would blow
                // up. Either the column lies between them and they set no limit, or it misses the
                // box, and the huge `enter` makes the range empty for good.
                if (std::fabs(dir[i]) < 1e-6f) {
                    if (std::fabs(at[i]) > half[i]) enter = 1e30f;
                    continue;
                }
                // Heights at which the column crosses the two planes. For an unturned box centred
                // at y = 1 with half height 1, at is -1 and dir is 1, giving lo = 0 and hi = 2. A
                // negative dir reverses the two, hence the swap.
                float lo = (-half[i] - at[i]) / dir[i], hi = (half[i] - at[i]) / dir[i];
                if (lo > hi) std::swap(lo, hi);
                // The column is inside the box only while it is between all three pairs, so the
                // latest entry and the earliest exit count.
                enter = std::max(enter, lo);
                leave = std::min(leave, hi);
            }
            // Skips columns that miss the box or pass it wholly below or above the heightfield;
            // the clamps below would otherwise turn those into a false span at the bottom or top.
            if (enter >= leave || leave < hf.bmin[1] || enter > hf.bmax[1]) continue;
            // Rounds outwards, down at the bottom and up at the top. With the field starting at
            // -0.198 and a cell height of 0.2, a box from 0 to 2 gives smin = floor(0.99) = 0 and
            // smax = ceil(10.99) = 11.
            const int smin = std::clamp(static_cast<int>(std::floor((enter - hf.bmin[1]) / hf.ch)),
                                        0, RC_SPAN_MAX_HEIGHT - 1);
            // The lower limit smin + 1 keeps even a very thin box one voxel high, as a span may
            // not be empty.
            const int smax = std::clamp(static_cast<int>(std::ceil((leave - hf.bmin[1]) / hf.ch)),
                                        smin + 1, RC_SPAN_MAX_HEIGHT);
            // When spans merge and their tops differ by at most mergeThreshold, Recast keeps the
            // higher area id. That is how the walkable top face, rasterized earlier, survives this
            // unwalkable span.
            if (!rcAddSpan(&log, hf, x, z, static_cast<unsigned short>(smin),
                           static_cast<unsigned short>(smax), RC_NULL_AREA, mergeThreshold))
                return false;
        }
    }
    return true;
}

// --- One tile ---------------------------------------------------------------------------------

// Runs the Recast pipeline for tile (tx, tz) over the triangles and solids that touch it (by
// index into `soup`). A tile with no walkable area gives no data and no error.
bool buildTile(BuildLog& log, const rcConfig& base, const Soup& soup, const NavBuildSettings& s,
               int tx, int tz, const TileContent& content, TileData& out) {
    // Only x and z are set per tile; the heights come from the shared config, so all tiles use the
    // same voxel levels and meet at equal heights. With defaults and the origin at 0, tile 1
    // covers 38.4 to 76.8 and its field 36.9 to 78.3, the 138 cells of cfg.width.
    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = soup.bmin[0] + static_cast<float>(tx) * tileWorld - border;
    cfg.bmin[2] = soup.bmin[2] + static_cast<float>(tz) * tileWorld - border;
    cfg.bmax[0] = soup.bmin[0] + static_cast<float>(tx + 1) * tileWorld + border;
    cfg.bmax[2] = soup.bmin[2] + static_cast<float>(tz + 1) * tileWorld + border;

    // Packs this tile's triangles and their areas side by side, as Recast wants them. Vertex
    // indices stay those of the whole soup.
    std::vector<int> triangles;
    std::vector<unsigned char> areas;
    for (const int t : content.triangles) {
        const auto* first = &soup.triangles[static_cast<std::size_t>(3 * t)];
        triangles.insert(triangles.end(), first, first + 3);
        areas.push_back(soup.areas[static_cast<std::size_t>(t)]);
    }
    // Without a walkable triangle nothing later could make a polygon, so the costly steps are
    // skipped. Returning true with no data marks an empty tile, not a failure.
    if (std::find(areas.begin(), areas.end(), RC_WALKABLE_AREA) == areas.end()) return true;

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&log, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return false;
    const int vertexCount = static_cast<int>(soup.vertices.size() / 3);
    // Unwalkable triangles are rasterized too, since walls and ceilings must block the space above
    // the ground.
    if (!rcRasterizeTriangles(&log, soup.vertices.data(), vertexCount, triangles.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid,
                              cfg.walkableClimb))
        return false;
    // Must follow the triangles and precede the filters, which judge headroom and ledges by the
    // spans found in the field.
    for (const int b : content.solids) {
        const auto i = static_cast<std::size_t>(b);
        if (!fillSolid(log, *solid, soup.solids[i], soup.solidBounds[i], cfg.walkableClimb))
            return false;
    }
    // This filter can make spans walkable again, such as kerbs and stair edges within climbing
    // height, so it runs first; the next two then take away ledges and places too low to stand in.
    rcFilterLowHangingWalkableObstacles(&log, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&log, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&log, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&log, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact))
        return false;
    // The compact field holds all that later steps read, so the larger voxel field is released
    // early to lower peak memory.
    solid.reset();
    // Shrinks the area by the agent's radius, so that paths can treat the agent as a point. This
    // has to come before the regions are made, or they would include ground the agent's body
    // cannot use.
    if (!rcErodeWalkableArea(&log, cfg.walkableRadius, *compact)) return false;
    // rcBuildRegions grows its regions from these distances, so the field must exist first.
    if (!rcBuildDistanceField(&log, *compact)) return false;
    // Border cells get no walkable region: they only give erosion and region building the
    // surroundings of the tile, and the neighbouring tile makes the polygons there.
    if (!rcBuildRegions(&log, *compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return false;

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&log, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return false;
    // Erosion or the filters may have removed everything; that is an empty tile again, as is a
    // mesh of no polygons below.
    if (contours->nconts == 0) return true;
    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&log, *contours, cfg.maxVertsPerPoly, *polys)) return false;
    if (polys->npolys == 0) return true;
    RecastPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    // Adds height samples inside the polygons, so that points on the mesh follow slopes and bumps
    // that the flat polygons would cut through.
    if (!detail || !rcBuildPolyMeshDetail(&log, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail))
        return false;
    // Detour indexes a tile's vertices with 16 bits and would refuse this tile anyway; checking
    // here gives a message that tells the user what to change.
    if (polys->nverts >= 0xffff) {
        log.firstError = "a tile has more than 65534 vertices; lower tileSize";
        return false;
    }
    // Recast leaves the flags for the caller to fill. A polygon left at 0 would be passed over by
    // every query.
    for (int i = 0; i < polys->npolys; ++i) {
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? NavMesh::kWalkableFlag : 0;
    }

    // The params only borrow the arrays of `polys` and `detail`, so both must live until
    // dtCreateNavMeshData has copied them into its own block.
    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, polys->bmin);
    rcVcopy(params.bmax, polys->bmax);
    // World units here, unlike the voxel counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    // On success Detour allocates the block and the caller owns it, which out.data takes over
    // below.
    if (!dtCreateNavMeshData(&params, &data, &out.size)) {
        log.firstError = "Detour refused the data of tile (" + std::to_string(tx) + ", " +
                         std::to_string(tz) + ")";
        return false;
    }
    out.data.reset(data);
    out.x = tx;
    out.z = tz;
    out.polygons = polys->npolys;
    return true;
}

// --- The whole build --------------------------------------------------------------------------

bool finite(float v) {
    return std::isfinite(v);
}

// Every walkable polygon passes it (flags include kWalkableFlag, no area excluded).
const dtQueryFilter& walkableFilter() {
    static const dtQueryFilter filter;
    return filter;
}

// Names the first setting that cannot work, or returns empty.
std::string checkSettings(const NavBuildSettings& s) {
    // The explicit finite tests matter: NaN compares false with everything, so `<= 0` alone would
    // let it through.
    if (!finite(s.cellSize) || s.cellSize <= 0) return "cellSize must be above 0";
    if (!finite(s.cellHeight) || s.cellHeight <= 0) return "cellHeight must be above 0";
    if (!finite(s.agentRadius) || s.agentRadius < 0) return "agentRadius must be 0 or more";
    if (!finite(s.agentHeight) || s.agentHeight <= 0) return "agentHeight must be above 0";
    if (!finite(s.agentMaxClimb) || s.agentMaxClimb < 0) return "agentMaxClimb must be 0 or more";
    // Below 90 degrees the cosine used in makeSoup stays above 0, so a vertical wall can never
    // count as walkable.
    if (!finite(s.agentMaxSlope) || s.agentMaxSlope < 0 || s.agentMaxSlope >= 90)
        return "agentMaxSlope must be from 0 to below 90 degrees";
    if (s.tileSize < 16 || s.tileSize > 1024) return "tileSize must be from 16 to 1024 cells";
    return {};
}

// Flattens the geometry and decides per triangle whether it is walkable; returns empty or the
// problem with the data.
std::string makeSoup(const NavGeometry& g, const NavBuildSettings& s, Soup& soup) {
    if (g.empty()) return "no geometry to build from";
    const auto& vs = g.vertices();
    const auto& is = g.indices();
    soup.vertices.reserve(vs.size() * 3);
    // One bad vertex fails the build even if no triangle uses it, since NaN or infinity would
    // spoil the bounds and the cell arithmetic.
    for (std::size_t i = 0; i < vs.size(); ++i) {
        const Vec3 v = vs[i];
        if (!finite(v.x) || !finite(v.y) || !finite(v.z))
            return "vertex " + std::to_string(i) + " is not a finite number";
        soup.vertices.insert(soup.vertices.end(), {v.x, v.y, v.z});
    }
    // A slope limit becomes a lower limit on the normal's vertical part. At 45 degrees it is about
    // 0.707: a 30 degree ramp has 0.866 and passes, a 60 degree one has 0.5 and only blocks.
    const float minUp = std::cos(s.agentMaxSlope * kDegToRad);
    bool first = true;
    for (std::size_t t = 0; t + 2 < is.size(); t += 3) {
        const Vec3 a = vs[is[t]], b = vs[is[t + 1]], c = vs[is[t + 2]];
        // Either winding: the side that faces up decides.
        const Vec3 n = (b - a).cross(c - a).normalized();
        // A triangle with a zero normal has no slope to judge and is left unwalkable.
        const bool walkable = n != Vec3{} && std::fabs(n.y) >= minUp;
        soup.areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
        soup.walkableCount += walkable ? 1 : 0;
        soup.triangles.insert(
            soup.triangles.end(),
            {static_cast<int>(is[t]), static_cast<int>(is[t + 1]), static_cast<int>(is[t + 2])});
        soup.groundBounds.push_back({std::min({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
                                     std::max({a.x, b.x, c.x}), std::max({a.z, b.z, c.z})});
        for (const Vec3& v : {a, b, c}) {
            const float p[3] = {v.x, v.y, v.z};
            for (int k = 0; k < 3; ++k) {
                // The first vertex replaces the zeros in the bounds; otherwise a level far from
                // the origin would be stretched to include it.
                soup.bmin[k] = first ? p[k] : std::min(soup.bmin[k], p[k]);
                soup.bmax[k] = first ? p[k] : std::max(soup.bmax[k], p[k]);
            }
            first = false;
        }
    }
    // The extent is taken over all eight corners because a turned box reaches further on the
    // ground than its half sizes say.
    for (const NavGeometry::Box& box : g.solids()) {
        std::array<float, 4> r{1e30f, 1e30f, -1e30f, -1e30f};
        for (const Vec3& p : box.corners()) {
            r = {std::min(r[0], p.x), std::min(r[1], p.z), std::max(r[2], p.x),
                 std::max(r[3], p.z)};
        }
        soup.solids.push_back(box);
        soup.solidBounds.push_back(r);
    }
    if (soup.walkableCount == 0)
        return "none of the " + std::to_string(soup.areas.size()) +
               " triangles is walkable (flatter than " + std::to_string(s.agentMaxSlope) +
               " degrees)";
    return {};
}

// Smallest power of two not below v: 5 gives 8, 8 stays 8, and 0 or 1 gives 1.
unsigned nextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Bits needed to number v things: 1 needs 0, 5 needs 3, 8 needs 3.
int log2Ceil(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

}  // namespace

// Detour objects come from Detour's allocator, so its own free functions must destroy them.
void NavMesh::MeshDeleter::operator()(dtNavMesh* mesh) const {
    dtFreeNavMesh(mesh);
}
void NavMesh::QueryDeleter::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

// mesh_ is declared before query_, so the query, which points into the mesh, is destroyed first. A
// move hands over heap pointers only, and the moved query still finds its mesh at the same
// address.
NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

NavMesh NavMesh::build(const NavGeometry& geometry, const NavBuildSettings& settings,
                       std::string_view source) {
    // Failures return a fresh object, so a half-made mesh never leaves the function; the settings
    // go along for the caller to inspect.
    auto failed = [&](const std::string& why) {
        NavMesh empty;
        empty.settings_ = settings;
        empty.error_ = std::string(source) + ": " + why;
        return empty;
    };
    if (std::string bad = checkSettings(settings); !bad.empty()) return failed(bad);
    Soup soup;
    if (std::string bad = makeSoup(geometry, settings, soup); !bad.empty()) return failed(bad);

    rcConfig cfg{};
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Roundings lean towards caution: height and radius go up, climb goes down. The defaults give
    // 10 voxels of headroom, 2 of climb and a radius of 2 cells (0.5 / 0.3 rounded up).
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas in cells: isolated regions under 64 cells are dropped, and those under 400 are merged
    // into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = settings.tileSize;
    // The border must be wider than the erosion radius, or the edge of the voxel field would eat
    // into the tile itself and leave gaps between tiles. The defaults give 5 cells, so a field is
    // 128 + 10 = 138 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.height = cfg.tileSize + 2 * cfg.borderSize;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    // Room above the highest surface for an agent's head.
    soup.bmax[1] += settings.agentHeight;
    // Recast rounds each surface up to the next voxel top. Starting the voxel grid just under one
    // voxel below the lowest point puts the voxel tops on that point's level and every
    // cellHeight above it, so a floor keeps its true height instead of gaining one voxel.
    cfg.bmin[1] = soup.bmin[1] - 0.99f * cfg.ch;
    cfg.bmax[1] = soup.bmax[1];

    int cellsX = 0, cellsZ = 0;
    rcCalcGridSize(soup.bmin, soup.bmax, cfg.cs, &cellsX, &cellsZ);
    // Rounds up, so a partly filled last tile still counts: 300 cells at 128 per tile make 3
    // tiles.
    const long tilesX = (cellsX + cfg.tileSize - 1) / cfg.tileSize;
    const long tilesZ = (cellsZ + cfg.tileSize - 1) / cfg.tileSize;
    // Checked before `content` is allocated, as a huge level with tiny cells would otherwise ask
    // for memory for every tile at once.
    if (tilesX * tilesZ > (1L << 16))
        return failed("the geometry spans " + std::to_string(tilesX) + " x " +
                      std::to_string(tilesZ) + " tiles, too many; raise cellSize or tileSize");

    // Sort triangles and solids into the tiles their ground extent touches, border included.
    std::vector<TileContent> content(static_cast<std::size_t>(tilesX * tilesZ));
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Adds `index` to the chosen list of each tile whose bordered square the extent may touch.
    // With the origin at 0, tiles 38.4 wide and a border of 1.5, an extent from x = 37.5 to 38
    // widens to 36 to 39.5 and lands in tiles 0 and 1.
    auto sortInto = [&](const std::array<float, 4>& b, int index, auto member) {
        auto tile = [&](float v, float origin, long count) {
            // Widening by the border can point outside the grid at the level's rim; clamping
            // brings it back to the outermost tile.
            return std::clamp(static_cast<long>(std::floor((v - origin) / tileWorld)), 0L,
                              count - 1);
        };
        const long x0 = tile(b[0] - border, soup.bmin[0], tilesX);
        const long x1 = tile(b[2] + border, soup.bmin[0], tilesX);
        const long z0 = tile(b[1] - border, soup.bmin[2], tilesZ);
        const long z1 = tile(b[3] + border, soup.bmin[2], tilesZ);
        for (long z = z0; z <= z1; ++z) {
            for (long x = x0; x <= x1; ++x)
                (content[static_cast<std::size_t>(z * tilesX + x)].*member).push_back(index);
        }
    };
    for (std::size_t t = 0; t < soup.groundBounds.size(); ++t)
        sortInto(soup.groundBounds[t], static_cast<int>(t), &TileContent::triangles);
    for (std::size_t b = 0; b < soup.solidBounds.size(); ++b)
        sortInto(soup.solidBounds[b], static_cast<int>(b), &TileContent::solids);

    BuildLog log;
    auto made = std::make_shared<NavMeshTiles>();
    made->settings = settings;
    // Largest polygon count of any tile; Detour reserves the same number of polygon slots for
    // each.
    int maxPolys = 1;
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            TileData tile;
            const TileContent& here = content[static_cast<std::size_t>(tz * tilesX + tx)];
            if (!buildTile(log, cfg, soup, settings, tx, tz, here, tile))
                return failed("tile (" + std::to_string(tx) + ", " + std::to_string(tz) +
                              "): " + (log.firstError.empty() ? "Recast failed" : log.firstError));
            if (!tile.data) continue;
            maxPolys = std::max(maxPolys, tile.polygons);
            made->polygonCount += tile.polygons;
            const unsigned char* bytes = tile.data.get();
            // Copies the bytes, as the tile's own buffer is freed at the end of this turn. The row
            // by row order fixes each tile's slot in Detour and so its polygon references.
            made->tiles.emplace_back(bytes, bytes + tile.size);
        }
    }
    if (made->tiles.empty())
        return failed("no walkable area is left for an agent of radius " +
                      std::to_string(settings.agentRadius) + " and height " +
                      std::to_string(settings.agentHeight));

    // Detour packs salt, tile and polygon into 32 bits and wants at least 10 bits of salt.
    const unsigned tileSlots = nextPow2(static_cast<unsigned>(made->tiles.size()));
    const unsigned polySlots = nextPow2(static_cast<unsigned>(maxPolys));
    // 32 bits less 10 of salt leave 22. For example, 60 tiles take 64 slots (6 bits) and 300
    // polygons take 512 (9 bits): 15 bits, which fits.
    if (log2Ceil(tileSlots) + log2Ceil(polySlots) > 22)
        return failed(std::to_string(made->tiles.size()) + " tiles of up to " +
                      std::to_string(maxPolys) +
                      " polygons do not fit Detour's 32-bit references; raise cellSize");
    made->origin = {soup.bmin[0], soup.bmin[1], soup.bmin[2]};
    made->tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    made->maxTiles = static_cast<int>(tileSlots);
    made->maxPolys = static_cast<int>(polySlots);
    return fromTiles(std::move(made), source);
}

NavMesh NavMesh::fromTiles(std::shared_ptr<const NavMeshTiles> tiles, std::string_view source) {
    NavMesh result;
    // Null tiles give an empty mesh with no error text, unlike a tile set without tiles, which is
    // reported.
    if (!tiles) return result;
    result.settings_ = tiles->settings;
    auto failed = [&](const std::string& why) {
        NavMesh empty;
        empty.settings_ = tiles->settings;
        empty.error_ = std::string(source) + ": " + why;
        return empty;
    };
    if (tiles->tiles.empty()) return failed("no tiles to make the mesh of");
    dtNavMeshParams params{};
    rcVcopy(params.orig, tiles->origin.data());
    params.tileWidth = params.tileHeight = tiles->tileWidth;
    params.maxTiles = tiles->maxTiles;
    params.maxPolys = tiles->maxPolys;
    result.mesh_.reset(dtAllocNavMesh());
    if (!result.mesh_ || dtStatusFailed(result.mesh_->init(&params)))
        return failed("Detour could not set up the mesh");
    // Detour links the tiles inside their data, so each mesh gets copies of its own.
    for (std::size_t i = 0; i < tiles->tiles.size(); ++i) {
        const std::vector<unsigned char>& tile = tiles->tiles[i];
        // dtAlloc is needed because the mesh will release the block with dtFree. Until addTile
        // accepts it, the block belongs to `data`, which frees it if Detour refuses.
        RecastPtr<unsigned char> data(
            static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM)));
        if (!data) return failed("out of memory for tile " + std::to_string(i));
        std::copy(tile.begin(), tile.end(), data.get());
        if (dtStatusFailed(result.mesh_->addTile(data.get(), static_cast<int>(tile.size()),
                                                 DT_TILE_FREE_DATA, 0, nullptr)))
            return failed("Detour refused tile " + std::to_string(i));
        data.release();  // the mesh frees it now
    }
    result.tileCount_ = static_cast<int>(tiles->tiles.size());
    result.polygonCount_ = tiles->polygonCount;
    result.query_.reset(dtAllocNavMeshQuery());
    // 4096 is the size of the search's node pool. A path search that uses it up ends with the best
    // partial route found so far.
    if (!result.query_ || dtStatusFailed(result.query_->init(result.mesh_.get(), 4096)))
        return failed("Detour could not set up queries");
    // Moved only after the last possible failure, because `failed` reads the settings through
    // `tiles`.
    result.tiles_ = std::move(tiles);
    return result;
}

// --- Queries ----------------------------------------------------------------------------------

std::uint32_t NavMesh::nearestPolygon(Vec3 point, float maxDistance, Vec3* nearest) const {
    // Written as a negated comparison so that a NaN distance is refused along with negative ones.
    // An empty mesh has no query and leaves here too.
    if (!query_ || !(maxDistance >= 0) || !finite(point.x) || !finite(point.y) || !finite(point.z))
        return 0;
    const dtQueryFilter& filter = walkableFilter();
    const float p[3] = {point.x, point.y, point.z};
    // A box around the point that grows until it holds a polygon. The nearest polygon found in a
    // box is the nearest overall only if it lies within the box's smallest half size; otherwise
    // one more search in a cube of that distance settles it.
    dtPolyRef ref = 0;
    float found[3] = {0, 0, 0};
    // Detour can report success with no polygon found, hence the test of r. ref and found change
    // only on a hit, so a failed repeat search keeps the earlier result.
    auto search = [&](float half) {
        const float extents[3] = {half, half, half};
        dtPolyRef r = 0;
        float q[3];
        if (dtStatusSucceed(query_->findNearestPoly(p, extents, &filter, &r, q)) && r != 0) {
            ref = r;
            rcVcopy(found, q);
            return true;
        }
        return false;
    };
    // With the default limit of 64 the half sizes tried are 2, 8, 32 and 64; most points near the
    // ground are settled by the first small box. The floor of 0.01 keeps a box of some size when
    // maxDistance is 0.
    float half = std::max(std::min(2.0f, maxDistance), 0.01f);
    while (!search(half)) {
        if (half >= maxDistance) return 0;
        half = std::min(half * 4.0f, maxDistance);
    }
    const float d = distance({found[0], found[1], found[2]}, point);
    // A box of half size 2 reaches about 3.46 at its corners. A hit at distance 3 may thus hide a
    // closer point just outside a face, and a second search with half size 3 covers it.
    if (d > half) search(std::min(d, maxDistance));
    const Vec3 best{found[0], found[1], found[2]};
    // The corners of the last box also lie beyond maxDistance, so the true distance decides here.
    // `nearest` is written only on success.
    if (distance(best, point) > std::max(maxDistance, 0.01f)) return 0;
    if (nearest) *nearest = best;
    return ref;
}

std::optional<Vec3> NavMesh::closestPoint(Vec3 point, float maxDistance) const {
    Vec3 at;
    if (nearestPolygon(point, maxDistance, &at) == 0) return std::nullopt;
    return at;
}

// Finds the chain of polygons first, then pulls it tight into corner points. The search works in
// the query object's shared node pool, so although const, calls on one mesh must not run at the
// same time.
std::vector<Vec3> NavMesh::findPath(Vec3 from, Vec3 to) const {
    Vec3 start, end;
    const dtPolyRef startRef = nearestPolygon(from, kDefaultSnapDistance, &start);
    const dtPolyRef endRef = nearestPolygon(to, kDefaultSnapDistance, &end);
    // An empty mesh ends here as well, because nearestPolygon returns 0 for it; past this line
    // query_ is set.
    if (startRef == 0 || endRef == 0) return {};
    const dtQueryFilter& filter = walkableFilter();
    constexpr int kMaxPolys = 1024;
    std::vector<dtPolyRef> polys(kMaxPolys);
    int polyCount = 0;
    const float s[3] = {start.x, start.y, start.z};
    float e[3] = {end.x, end.y, end.z};
    if (dtStatusFailed(query_->findPath(startRef, endRef, s, e, &filter, polys.data(), &polyCount,
                                        kMaxPolys)) ||
        polyCount == 0)
        return {};
    // Detour counts a partial route as success, so only the last polygon shows whether the goal
    // was reached. A chain cut off at kMaxPolys comes this way too.
    if (polys[static_cast<std::size_t>(polyCount - 1)] != endRef) {
        // Not reachable: end at the point of the last polygon nearest to the goal.
        float nearer[3];
        query_->closestPointOnPoly(polys[static_cast<std::size_t>(polyCount - 1)], e, nearer,
                                   nullptr);
        rcVcopy(e, nearer);
    }
    // Three floats per corner, with room for kMaxPolys corners.
    std::vector<float> corners(3 * kMaxPolys);
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(s, e, polys.data(), polyCount, corners.data(),
                                                nullptr, nullptr, &cornerCount, kMaxPolys)))
        return {};
    std::vector<Vec3> path;
    path.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        const auto k = static_cast<std::size_t>(3 * i);
        path.push_back({corners[k], corners[k + 1], corners[k + 2]});
    }
    return path;
}

}  // namespace triform
