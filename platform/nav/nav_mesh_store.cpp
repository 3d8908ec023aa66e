/*
 * Answers mesh requests through one byte key made from the geometry and settings. get compares
 * that key with those in memory, then hashes it into a file name and has the file's own key
 * compared, and builds only when both come up empty. Meshes read or built are kept as shared
 * tiles, stamped by a use counter that decides which goes first. Trouble with files is told
 * through `problem` and never ends a request.
 */
#include "platform/nav/nav_mesh_store.h"

// Sections: the key; memory; baked files; the request.

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <type_traits>

#include "platform/base/text_file.h"
#include "platform/nav/nav_mesh_file.h"

namespace triform {

namespace {

// Keys are compared byte for byte, so what is passed must have no padding; the callers pass plain
// numbers and arrays of float. Being exact bits, 0.0 and -0.0 make different keys.
template <class T>
void put(std::string& out, const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

// --- The key ----------------------------------------------------------------------------------

std::string NavMeshStore::keyOf(const NavGeometry& g, const NavBuildSettings& s) {
    // Change this prefix when the layout below or what a build reads changes, so that older keys
    // no longer match.
    std::string key = "navkey1";
    for (const float f :
         {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope})
        put(key, f);
    put(key, static_cast<std::int32_t>(s.tileSize));
    // Each list is preceded by its length; without it, bytes at the end of one list could pass for
    // the start of the next. Order counts as well: the same triangles listed differently make
    // another key.
    put(key, static_cast<std::uint64_t>(g.vertices().size()));
    for (const Vec3& v : g.vertices()) put(key, std::array<float, 3>{v.x, v.y, v.z});
    put(key, static_cast<std::uint64_t>(g.indices().size()));
    for (const std::uint32_t i : g.indices()) put(key, i);
    put(key, static_cast<std::uint64_t>(g.solids().size()));
    for (const NavGeometry::Box& b : g.solids()) {
        put(key, std::array<float, 10>{b.center.x, b.center.y, b.center.z, b.halfExtents.x,
                                       b.halfExtents.y, b.halfExtents.z, b.rotation.x, b.rotation.y,
                                       b.rotation.z, b.rotation.w});
    }
    return key;
}

// The hash only finds the file; the full key inside it settles whether it fits. A change to this
// hash leaves files already baked under names that are no longer looked for.
std::string NavMeshStore::fileNameOf(std::string_view key) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : key) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // 16 digits, 8 characters of ending and the closing zero take 25 of the 32.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(h));
    return name;
}

// --- Memory -----------------------------------------------------------------------------------

NavMeshStore& NavMeshStore::global() {
    static NavMeshStore store;
    return store;
}

// The use counter may restart only because the entries stamped with it go too.
void NavMeshStore::clear() {
    kept_.clear();
    uses_ = 0;
    counts_ = {};
}

// A hit takes the newest stamp, which moves it to the back of the line for removal.
std::shared_ptr<const NavMeshTiles> NavMeshStore::fromMemory(const std::string& key) {
    for (Kept& k : kept_) {
        if (k.key != key) continue;
        k.lastUse = ++uses_;
        return k.tiles;
    }
    return nullptr;
}

// Does not look for the key already being there: get comes here only after fromMemory has missed.
void NavMeshStore::keep(std::string key, std::shared_ptr<const NavMeshTiles> tiles) {
    if (kept_.size() >= kMaxKept) {
        // The smallest stamp goes: of 5, 2 and 9, the entry with 2. Tiles still held elsewhere
        // live on, as the pointer is shared.
        const auto oldest =
            std::min_element(kept_.begin(), kept_.end(),
                             [](const Kept& a, const Kept& b) { return a.lastUse < b.lastUse; });
        kept_.erase(oldest);
    }
    kept_.push_back({std::move(key), std::move(tiles), ++uses_});
}

// --- Baked files ------------------------------------------------------------------------------

void NavMeshStore::setBakedFolder(std::filesystem::path folder, bool write) {
    folder_ = std::move(folder);
    // Writing without a folder is turned off here, so get needs to test only write_.
    write_ = write && !folder_.empty();
}

std::shared_ptr<const NavMeshTiles> NavMeshStore::fromFile(const std::string& key,
                                                           const NavBuildSettings& settings,
                                                           std::string& problem) {
    // A null result with `problem` untouched means there was no file to use; a refused file sets
    // it.
    if (folder_.empty()) return nullptr;
    const std::filesystem::path file = folder_ / fileNameOf(key);
    std::error_code ec;
    // With the error code a folder that cannot be looked into counts as not baked, instead of
    // throwing.
    if (!std::filesystem::exists(file, ec)) return nullptr;  // not baked: built as usual
    std::string bytes, error;
    bool stale = false;
    std::shared_ptr<const NavMeshTiles> tiles;
    if (TextFile::read(file, NavMeshFile::kMaxBytes, bytes, error))
        tiles = NavMeshFile::decode(bytes, key, settings, error, stale);
    // A failed read and a refused decode both end here, each with its reason in error.
    if (!tiles) {
        ++counts_.badFiles;
        problem = "navigation: the baked mesh " + file.string() + " is not used (" + error +
                  "); the mesh is built instead";
    }
    return tiles;
}

void NavMeshStore::write(const std::string& key, const NavMeshTiles& tiles, std::string& problem) {
    const std::filesystem::path file = folder_ / fileNameOf(key);
    std::filesystem::path temporary = file;
    temporary += ".part";
    const std::string bytes = NavMeshFile::encode(key, tiles);
    std::error_code ec;
    // The result is not tested: if the folder is missing, opening the file below fails and reports
    // it.
    std::filesystem::create_directories(folder_, ec);
    std::string error;
    const FileDescriptor out = TextFile::openToWrite(temporary, false, error);
    if (!out.valid() || !TextFile::writeAll(out, bytes, error)) {
        problem =
            "navigation: cannot write the baked mesh " + temporary.string() + " (" + error + ")";
        return;
    }
    // The temporary file lies in the same folder, so this renames within one file system and needs
    // no copy.
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        problem = "navigation: cannot put the baked mesh in place as " + file.string() + " (" +
                  ec.message() + ")";
        // Must follow the message above, since it overwrites ec.
        std::filesystem::remove(temporary, ec);
        return;
    }
    ++counts_.written;
}

// --- The request ------------------------------------------------------------------------------

NavMesh NavMeshStore::get(const NavGeometry& geometry, const NavBuildSettings& settings,
                          std::string_view source, std::string& problem) {
    std::string key = keyOf(geometry, settings);
    if (std::shared_ptr<const NavMeshTiles> tiles = fromMemory(key)) {
        ++counts_.fromMemory;
        return NavMesh::fromTiles(std::move(tiles), source);
    }
    if (std::shared_ptr<const NavMeshTiles> tiles = fromFile(key, settings, problem)) {
        // The tiles are passed without a move because keep still needs them below.
        NavMesh mesh = NavMesh::fromTiles(tiles, source);
        if (mesh.valid()) {
            ++counts_.fromFile;
            keep(std::move(key), std::move(tiles));
            return mesh;
        }
        // The file decoded but gave no usable mesh: it counts as bad and the request goes on to
        // build. The key has not been moved yet, so it is still whole for that.
        ++counts_.badFiles;
        problem = mesh.error();
    }
    ++counts_.built;
    NavMesh mesh = NavMesh::build(geometry, settings, source);
    // A failed build is not kept, so the same request builds again next time; it is counted as
    // built all the same.
    if (!mesh.valid()) return mesh;
    // Must come before keep, which takes the key away.
    if (write_) write(key, *mesh.tiles(), problem);
    keep(std::move(key), mesh.tiles());
    return mesh;
}

}  // namespace triform
