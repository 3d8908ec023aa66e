/*
 * Turns a set of Detour tiles into one byte string and back. encode appends fixed-size values, the
 * key, the tiles and last a checksum; decode takes them in the same order, so a field added or
 * moved in one must change in the other too. decode goes from the cheap whole-file checks to the
 * key, the grid and then each tile through checkTile, and hands out tiles only once the last check
 * has passed. No state is kept between calls.
 */
#include "platform/nav/nav_mesh_file.h"

// Sections: writing; reading with checks; the Detour tile check.

#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace triform {

namespace {

constexpr char kMagic[8] = {'T', 'F', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr std::uint32_t kFormat = 1;

// The product wraps modulo 2^64, which is well defined for unsigned numbers. The cast matters
// where char is signed: a byte 0xE9 would otherwise widen to 0xFFFFFFFFFFFFFFE9 and change the
// upper bits of the hash.
std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Writes the value's own bytes, so the type passed fixes the width in the file. That is why encode
// casts counts to fixed-width types, and decode must read the very same ones.
template <class T>
void put(std::string& out, const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads trivially copyable values off the front of the bytes; once anything is short, every
// later read fails too.
class Reader {
public:
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    template <class T>
    bool get(T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        // A short read leaves v untouched, so a caller that set it beforehand still holds a known
        // value.
        if (!ok_ || rest_.size() < sizeof v) return ok_ = false;
        std::memcpy(&v, rest_.data(), sizeof v);
        rest_.remove_prefix(sizeof v);
        return true;
    }
    // The view given out points into the caller's buffer and copies nothing, so it lasts only as
    // long as that buffer.
    bool bytes(std::size_t n, std::string_view& out) {
        if (!ok_ || rest_.size() < n) return ok_ = false;
        out = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return true;
    }
    std::size_t left() const { return rest_.size(); }

private:
    std::string_view rest_;
    bool ok_ = true;
};

bool finiteAll(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Copies the value out because tile bytes come from a string view and may not be aligned for T.
// The offset is in bytes and the index in whole T: at<float>(data, 100, 4) reads from byte 116.
// There is no bounds check here; callers must have settled the range first.
template <class T>
T at(const unsigned char* base, std::size_t offset, std::size_t index) {
    T v;
    std::memcpy(&v, base + offset + index * sizeof(T), sizeof(T));
    return v;
}

}  // namespace

// --- Writing ----------------------------------------------------------------------------------

std::string NavMeshFile::encode(std::string_view key, const NavMeshTiles& tiles) {
    // kMagic has no terminating zero, so its length has to be passed.
    std::string out(kMagic, sizeof kMagic);
    put(out, kFormat);
    put(out, static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    put(out, static_cast<std::uint64_t>(key.size()));
    out.append(key);
    put(out, tiles.origin);
    put(out, tiles.tileWidth);
    put(out, static_cast<std::int32_t>(tiles.maxTiles));
    put(out, static_cast<std::int32_t>(tiles.maxPolys));
    put(out, static_cast<std::int32_t>(tiles.polygonCount));
    put(out, static_cast<std::uint32_t>(tiles.tiles.size()));
    for (const std::vector<unsigned char>& t : tiles.tiles) {
        put(out, static_cast<std::uint32_t>(t.size()));
        out.append(reinterpret_cast<const char*>(t.data()), t.size());
    }
    // The argument is worked out before put appends to out, so the sum covers everything except
    // itself.
    put(out, fnv1a(out));
    return out;
}

// --- Reading ----------------------------------------------------------------------------------

std::shared_ptr<const NavMeshTiles> NavMeshFile::decode(std::string_view bytes,
                                                        std::string_view key,
                                                        const NavBuildSettings& settings,
                                                        std::string& error, bool& stale) {
    // Cleared first, so a refusal for another reason cannot leave an earlier call's true behind.
    stale = false;
    auto refuse = [&error](std::string why) {
        error = std::move(why);
        return std::shared_ptr<const NavMeshTiles>();
    };
    if (bytes.size() > kMaxBytes)
        return refuse("larger than " + std::to_string(kMaxBytes) + " bytes");
    // At least 8 + 8 = 16 bytes are needed; without this the subtraction below could wrap round.
    if (bytes.size() < sizeof kMagic + sizeof(std::uint64_t) ||
        std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return refuse("not a baked navigation mesh");
    const std::string_view body = bytes.substr(0, bytes.size() - sizeof(std::uint64_t));
    std::uint64_t sum = 0;
    std::memcpy(&sum, bytes.data() + body.size(), sizeof sum);
    // Tested before any field is read, so damage is reported as damage and not as a wrong version
    // or key. A matching sum says nothing about whether the values make sense; the checks below
    // do.
    if (sum != fnv1a(body)) return refuse("damaged (its checksum does not match)");

    Reader r(body.substr(sizeof kMagic));
    std::uint32_t format = 0, detour = 0;
    std::uint64_t keySize = 0;
    // These two results need no test: a short read leaves a 0, which matches neither version.
    r.get(format);
    r.get(detour);
    if (format != kFormat || detour != static_cast<std::uint32_t>(DT_NAVMESH_VERSION))
        return refuse("of another format (" + std::to_string(format) + "/" +
                      std::to_string(detour) + ")");
    std::string_view storedKey;
    // The length is compared as 64 bits before bytes() takes it as a size_t, so a huge value
    // cannot be cut down to a small one that fits.
    if (!r.get(keySize) || keySize > r.left() || !r.bytes(keySize, storedKey))
        return refuse("cut short");
    if (storedKey != key) {
        stale = true;
        return refuse("built from other geometry");
    }
    auto tiles = std::make_shared<NavMeshTiles>();
    tiles->settings = settings;
    std::int32_t maxTiles = 0, maxPolys = 0, polygons = 0;
    std::uint32_t count = 0;
    // Only the last read of this run is tested, since the reader keeps failing after the first
    // short one.
    r.get(tiles->origin);
    r.get(tiles->tileWidth);
    r.get(maxTiles);
    r.get(maxPolys);
    r.get(polygons);
    if (!r.get(count)) return refuse("cut short");
    if (count == 0) return refuse("holds no tiles");
    // The last two tests refuse anything but powers of two: 64 & 63 is 0 and passes, 96 & 95 is 64
    // and does not. The tests for less than 1 must stay ahead of the cast to unsigned and of the
    // subtractions.
    if (!finiteAll(tiles->origin.data(), 3) || !std::isfinite(tiles->tileWidth) ||
        !(tiles->tileWidth > 0) || maxTiles < 1 || maxPolys < 1 || polygons < 0 ||
        count > static_cast<std::uint32_t>(maxTiles) || maxTiles > (1 << 22) ||
        maxPolys > (1 << 22) || (maxTiles & (maxTiles - 1)) != 0 ||
        (maxPolys & (maxPolys - 1)) != 0)
        return refuse("its tile grid is out of range");
    tiles->maxTiles = maxTiles;
    tiles->maxPolys = maxPolys;
    tiles->polygonCount = polygons;
    // 64 bits, because up to 2^22 tiles of up to 2^20 polygons each would overflow 32.
    std::int64_t polygonSum = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        std::string_view data;
        if (!r.get(size) || !r.bytes(size, data)) return refuse("cut short");
        const auto* p = reinterpret_cast<const unsigned char*>(data.data());
        if (std::string bad = checkTile(p, data.size(), maxPolys); !bad.empty())
            return refuse("tile " + std::to_string(i) + ": " + bad);
        // Reading the header here relies on checkTile having found the tile long enough.
        polygonSum += at<dtMeshHeader>(p, 0, 0).polyCount;
        // The bytes are copied, so the result does not depend on the caller's buffer.
        tiles->tiles.emplace_back(p, p + data.size());
    }
    if (r.left() != 0) return refuse("has bytes after its last tile");
    if (polygonSum != polygons) return refuse("its polygon count does not add up");
    return tiles;
}

// --- The tile check ---------------------------------------------------------------------------

// Detour reads a tile as a header and then arrays whose sizes the header gives, each padded to 4
// bytes (dtNavMesh::addTile); queries then follow the indices inside without checking them.
std::string NavMeshFile::checkTile(const unsigned char* data, std::size_t size, int maxPolys) {
    if (size < sizeof(dtMeshHeader)) return "shorter than its header";
    const auto h = at<dtMeshHeader>(data, 0, 0);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "not a Detour tile of this version";
    // Negative counts must go before the casts to size_t below, where they would turn huge. The
    // cap also keeps 3 * vertCount within an int.
    constexpr int kMaxCount = 1 << 20;
    for (const int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
        if (n < 0 || n > kMaxCount) return "a count out of range";
    if (h.polyCount > maxPolys) return "more polygons than the mesh has slots for";
    // With no off-mesh connections the layout below needs no part for them and ends after the
    // tree.
    if (h.offMeshConCount != 0 || h.layer != 0) return "off-mesh links or layers, never baked";
    if (h.detailMeshCount != h.polyCount) return "detail meshes do not match the polygons";
    if (!finiteAll(h.bmin, 3) || !finiteAll(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb))
        return "a bound that is not a finite number";
    // Rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
    const auto align = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    const auto n = [](int v) { return static_cast<std::size_t>(v); };
    // Each offset is the one before plus that part's padded size, in the order Detour lays the
    // parts out.
    const std::size_t verts = align(sizeof(dtMeshHeader));
    const std::size_t polys = verts + align(sizeof(float) * 3 * n(h.vertCount));
    const std::size_t links = polys + align(sizeof(dtPoly) * n(h.polyCount));
    const std::size_t details = links + align(sizeof(dtLink) * n(h.maxLinkCount));
    const std::size_t detailVerts = details + align(sizeof(dtPolyDetail) * n(h.detailMeshCount));
    const std::size_t detailTris = detailVerts + align(sizeof(float) * 3 * n(h.detailVertCount));
    const std::size_t bvTree = detailTris + align(4 * n(h.detailTriCount));
    const std::size_t end = bvTree + align(sizeof(dtBVNode) * n(h.bvNodeCount));
    // Once this holds, every index below its header count reads inside the tile; the loops below
    // depend on it.
    if (end != size) return "its parts do not add up to its size";
    for (int i = 0; i < 3 * h.vertCount; ++i)
        if (!std::isfinite(at<float>(data, verts, n(i)))) return "a vertex is not finite";
    for (int i = 0; i < 3 * h.detailVertCount; ++i)
        if (!std::isfinite(at<float>(data, detailVerts, n(i))))
            return "a detail vertex is not finite";
    for (int i = 0; i < h.polyCount; ++i) {
        const auto p = at<dtPoly>(data, polys, n(i));
        // The vertex limit also keeps k inside the polygon's fixed verts and neis arrays below.
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON ||
            p.getType() != DT_POLYTYPE_GROUND)
            return "polygon " + std::to_string(i) + " is malformed";
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount)
                return "polygon " + std::to_string(i) + ": a vertex past the end";
            // Detour stores a neighbour as its index plus one, with 0 for none, so a value equal
            // to polyCount is still good: of 10 polygons, 10 names the last and 11 is refused.
            // Sides with DT_EXT_LINK set lie on the tile's border and hold no polygon index.
            const unsigned short nei = p.neis[k];
            if ((nei & DT_EXT_LINK) == 0 && nei > h.polyCount)
                return "polygon " + std::to_string(i) + ": a neighbour past the end";
        }
        const auto d = at<dtPolyDetail>(data, details, n(i));
        // Widened before adding, so that a base near the 32-bit limit does not wrap to a small sum
        // where size_t has 64 bits. Base 6 with count 4 fits exactly in 10.
        if (std::size_t{d.vertBase} + d.vertCount > n(h.detailVertCount) ||
            std::size_t{d.triBase} + d.triCount > n(h.detailTriCount))
            return "polygon " + std::to_string(i) + ": its detail mesh runs past the end";
        for (unsigned t = 0; t < d.triCount; ++t) {
            for (int k = 0; k < 3; ++k) {
                // Detail triangles take four bytes each, the first three being corners. A corner
                // counts through the polygon's own vertices and then its detail ones: with 5 and
                // 3, the values 0 to 7 are good.
                const unsigned char v = data[detailTris + 4 * (std::size_t{d.triBase} + t) + n(k)];
                if (v >= p.vertCount + d.vertCount)
                    return "polygon " + std::to_string(i) + ": a detail vertex past the end";
            }
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        const auto node = at<dtBVNode>(data, bvTree, n(i));
        // Detour keeps a polygon index in a leaf's i and a negative escape offset in an inner
        // node's, so this test concerns leaves.
        if (node.i >= h.polyCount) return "a tree node names a polygon past the end";
    }
    return {};
}

}  // namespace triform
