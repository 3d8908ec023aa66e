#pragma once
// A navigation mesh as a file: what it was built from (its key, NavMeshStore::keyOf) and its
// tiles as Recast made them. Baked files are made at build time and read at a level load
// instead of building the mesh again.
//
// The layout (native byte order, which the reader checks): the magic "TFNAVMSH", the format and
// Detour data versions (u32 each), the key (u64 length, bytes), the tile grid (origin as three
// floats, tile width, tile slots, polygon slots per tile, polygon count), the tiles (u32 count,
// then per tile a u32 size and Detour's bytes) and an FNV-1a checksum (u64) of everything
// before it.
//
// Reading trusts nothing: the size is capped, every length is checked against what is left, the
// key must equal the caller's exactly, and each tile's layout is checked the way Detour will
// read it (sizes adding up to the tile, vertex, neighbour, detail and tree indices in range), so
// a damaged or foreign file is refused with a reason and never reaches Detour.

#include <memory>
#include <string>
#include <string_view>

#include "platform/nav/nav_mesh.h"

namespace triform {

class NavMeshFile {
public:
    /// Largest file read, bytes (a level's mesh is a few hundred kilobytes).
    static constexpr std::size_t kMaxBytes = 64u << 20;

    /// The file's bytes for `tiles`, built from what `key` names.
    static std::string encode(std::string_view key, const NavMeshTiles& tiles);
    /// The tiles of `bytes`, with `settings` (which the key covers); nullptr and `error` when the
    /// bytes are damaged, of another format, or built from anything but `key`. `stale` is set
    /// when only the key differs.
    static std::shared_ptr<const NavMeshTiles> decode(std::string_view bytes, std::string_view key,
                                                      const NavBuildSettings& settings,
                                                      std::string& error, bool& stale);
    /// Why a Detour tile cannot be taken as it is; empty when it can.
    static std::string checkTile(const unsigned char* data, std::size_t size, int maxPolys);
};

}  // namespace triform
