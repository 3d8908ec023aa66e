// triform_navbake SCENES_DIR OUT_DIR: bakes the levels' navigation meshes at build time. It loads
// GamePlay for each level as the level list does and runs its first frames, in which the
// navigation builds the level's mesh; the NavMeshStore writes each mesh it builds to OUT_DIR,
// named after what it was built from. Old baked files go first, so none is left from geometry
// that changed. A level load finds its file there (GameApp::defaultNavMeshDir) instead of
// building the mesh again.

#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/game_app.h"
#include "app/scenario/temp_folder.h"
#include "core/game_constatns.h"
#include "platform/nav/nav_mesh_store.h"

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using namespace triform;
    if (argc != 3) {
        std::cerr << "usage: triform_navbake SCENES_DIR OUT_DIR\n";
        return 2;
    }
    const fs::path out = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const fs::directory_entry& e : fs::directory_iterator(out, ec))
        if (e.path().extension() == ".navmesh") fs::remove(e.path(), ec);
    const TempFolder data("triform-navbake-");
    if (!data.ok()) {
        std::cerr << "triform_navbake: " << data.error() << "\n";
        return 1;
    }

    constexpr int kLevels = 10;
    constexpr int kFrames = 3;  // the first physics step builds the mesh
    GameAppOptions options;
    options.scenesDir = argv[1];
    options.dataDir = data.path();
    options.navMeshDir = out;
    GameApp app(options);
    NavMeshStore& store = NavMeshStore::global();
    store.clear();
    store.setBakedFolder(out, true);
    for (int level = 1; level <= kLevels; ++level) {
        GameConstatns::currentLevelNumber = level;
        app.world().loadScene("GamePlay");
        for (int i = 0; i < kFrames; ++i) app.runFrame(1.0 / 60.0);
    }
    const NavMeshStore::Counts& c = store.counts();
    std::cout << "baked " << c.written << " navigation meshes into " << out.string() << "\n";
    return c.written > 0 && c.written == c.built ? 0 : 1;
}
