// The levels' baked navigation meshes:
//   triform_navbake SCENES_DIR OUT_DIR    bakes them at build time
//   triform_navbake --check SCENES_DIR [DIR]
//                                         checks that a level load takes every level's mesh from
//                                         the baked files in DIR (default: where the game looks,
//                                         GameApp::defaultNavMeshDir), none built by Recast
// Both load GamePlay for each level as the level list does and run its first frames, in which the
// navigation asks the NavMeshStore for the level's mesh. Baking, the store writes each mesh it
// builds to OUT_DIR, named after what it was built from; old baked files go first, so none is
// left from geometry that changed. Each level's load time (the load and its first frames,
// milliseconds) is printed, so the two modes compare a Recast build with a baked file.
//
// The browser build runs this program as wasm under node, so its files are made by the same
// code that reads them in the page.

#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string>
#include <system_error>

#include "app/game_app.h"
#include "app/scenario/temp_folder.h"
#include "core/game_constatns.h"
#include "platform/nav/nav_mesh_store.h"

namespace {

namespace fs = std::filesystem;
using namespace triform;

constexpr int kLevels = 10;
constexpr int kFrames = 3;  // the first physics step asks for the mesh

int usage() {
    std::cerr << "usage: triform_navbake SCENES_DIR OUT_DIR\n"
                 "       triform_navbake --check SCENES_DIR [DIR]\n";
    return 2;
}

void removeBaked(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.path().extension() == ".navmesh") fs::remove(e.path(), ec);
}

/// Where one level's mesh came from, from the store's counts before and after its load.
const char* sourceOf(const NavMeshStore::Counts& before, const NavMeshStore::Counts& after) {
    if (after.badFiles != before.badFiles) return "refused file, built";
    if (after.built != before.built) return "built";
    if (after.fromFile != before.fromFile) return "baked file";
    if (after.fromMemory != before.fromMemory) return "memory (as an earlier level)";
    return "no navigation";
}

/// Loads every level; false when a level's load did not take its mesh from a file (check) or
/// a mesh was not written (bake).
bool loadLevels(const fs::path& scenes, const fs::path& folder, bool bake) {
    const TempFolder data("triform-navbake-");
    if (!data.ok()) {
        std::cerr << "triform_navbake: " << data.error() << "\n";
        return false;
    }
    GameAppOptions options;
    options.scenesDir = scenes;
    options.dataDir = data.path();
    options.navMeshDir = folder;
    GameApp app(options);
    // Errors (a refused baked file, a scene that does not load) are shown as they come.
    app.world().journal().setSink([](const std::string& line) {
        if (line.rfind("log-error ", 0) == 0) std::cerr << line << "\n";
    });
    NavMeshStore& store = NavMeshStore::global();
    store.clear();
    store.setBakedFolder(folder, bake);
    bool ok = true;
    for (int level = 1; level <= kLevels; ++level) {
        const NavMeshStore::Counts before = store.counts();
        const auto t0 = std::chrono::steady_clock::now();
        GameConstatns::currentLevelNumber = level;
        app.world().loadScene("GamePlay");
        for (int i = 0; i < kFrames; ++i) app.runFrame(1.0 / 60.0);
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - t0;
        const NavMeshStore::Counts& after = store.counts();
        const bool fault = after.badFiles != before.badFiles ||
                           (bake ? after.written != after.built : after.built != before.built);
        ok = ok && !fault;
        std::cout << "level " << std::setw(2) << level << ": " << std::fixed << std::setprecision(1)
                  << std::setw(7) << ms.count() << " ms, mesh from " << sourceOf(before, after)
                  << (fault ? "  <- wrong" : "") << "\n";
    }
    const NavMeshStore::Counts& c = store.counts();
    if (bake) {
        std::cout << "baked " << c.written << " navigation meshes into " << folder.string() << "\n";
        return ok && c.written > 0;
    }
    std::cout << c.fromFile << " navigation meshes read from " << folder.string() << ", " << c.built
              << " built, " << c.badFiles << " baked files refused\n";
    return ok && c.fromFile > 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc >= 2 && std::string(argv[1]) == "--check";
    if (check && (argc == 3 || argc == 4)) {
        const fs::path folder = argc == 4 ? fs::path(argv[3]) : GameApp::defaultNavMeshDir();
        return loadLevels(argv[2], folder, false) ? 0 : 1;
    }
    if (check || argc != 3) return usage();
    const fs::path out = argv[2];
    removeBaked(out);
    return loadLevels(argv[1], out, true) ? 0 : 1;
}
