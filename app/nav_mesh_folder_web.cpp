#include <emscripten/emscripten.h>

#include "app/game_app.h"

namespace triform {

// Under node (NODERAWFS) the program is its script, node/triform.js, and node names the script's
// folder; in the page there is none, and the files the page preloads (web/CMakeLists.txt) start
// at the root of its file system.
std::filesystem::path GameApp::defaultNavMeshDir() {
    const char* folder =
        emscripten_run_script_string("typeof __dirname === 'string' ? __dirname : '/'");
    return std::filesystem::path(folder && *folder ? folder : "/") / "navmesh";
}

}  // namespace triform
