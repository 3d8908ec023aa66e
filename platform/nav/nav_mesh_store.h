#pragma once
// NavMeshStore: the navigation meshes of the run, each built once. A level load asks for the
// mesh of the geometry it gathered; the store answers, in this order:
//   1. from memory: a mesh built (or read) earlier in the run from the same geometry and
//      settings, made again from its tiles (NavMesh::fromTiles, well under a millisecond);
//   2. from the baked folder, when one is set: the file named after the key's hash, taken only
//      when the key it holds equals the geometry's, byte for byte (NavMeshFile checks the rest);
//   3. by building it with Recast (tens of milliseconds for a level), kept in memory from then
//      on and, when the store bakes, written to the folder.
// All three give the same mesh, reference for reference, so what agents do is the same whichever
// answered.
//
// The key is everything the build reads: the settings and the geometry's vertices, triangles and
// solid boxes, as their exact bits, under a format version. A stale baked file (made from other
// geometry) is named after another key and never read; a file that is damaged, or holds another
// key under this name, is refused and the mesh built again.
//
// Memory holds the kMaxKept meshes used last (a level's is a few hundred kilobytes). The store is
// process-wide, like the run it serves; clear() empties it for tests. Not thread-safe: the
// engine's main thread uses it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"

namespace triform {

class NavMeshStore {
public:
    /// Meshes kept in memory.
    static constexpr std::size_t kMaxKept = 16;

    /// How each request was answered so far.
    struct Counts {
        std::uint64_t fromMemory = 0;
        std::uint64_t fromFile = 0;
        std::uint64_t built = 0;
        std::uint64_t badFiles = 0;  ///< refused as damaged or foreign (stale ones are not read)
        std::uint64_t written = 0;
    };

    /// The run's store.
    static NavMeshStore& global();

    /// The mesh of `geometry` built with `settings` (see the order above). `source` prefixes a
    /// build error (NavMesh::build). `problem` is set when a baked file was refused or could not
    /// be written; the mesh is good all the same.
    NavMesh get(const NavGeometry& geometry, const NavBuildSettings& settings,
                std::string_view source, std::string& problem);

    /// Reads baked files from `folder` (empty: none); with `write`, every mesh built is also
    /// written there, each file replaced whole (a temporary file renamed over it).
    void setBakedFolder(std::filesystem::path folder, bool write = false);
    const std::filesystem::path& bakedFolder() const { return folder_; }

    /// Forgets the meshes in memory and the counts (the folder setting stays).
    void clear();
    const Counts& counts() const { return counts_; }

    /// Everything a build reads, as bytes; equal keys build equal meshes.
    static std::string keyOf(const NavGeometry& geometry, const NavBuildSettings& settings);
    /// The baked file's name for `key`: 16 hex digits of its hash, then ".navmesh".
    static std::string fileNameOf(std::string_view key);

private:
    struct Kept {
        std::string key;
        std::shared_ptr<const NavMeshTiles> tiles;
        std::uint64_t lastUse = 0;
    };

    std::shared_ptr<const NavMeshTiles> fromMemory(const std::string& key);
    std::shared_ptr<const NavMeshTiles> fromFile(const std::string& key,
                                                 const NavBuildSettings& settings,
                                                 std::string& problem);
    void keep(std::string key, std::shared_ptr<const NavMeshTiles> tiles);
    void write(const std::string& key, const NavMeshTiles& tiles, std::string& problem);

    std::vector<Kept> kept_;
    std::uint64_t uses_ = 0;
    std::filesystem::path folder_;
    bool write_ = false;
    Counts counts_;
};

}  // namespace triform
