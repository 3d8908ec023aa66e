// Where the page's navigation meshes came from so far, for the web benchmark, which checks that
// a level load in the page read its baked mesh (the files packed as /navmesh) and Recast built
// none. JavaScript calls Module.ccall("triform_navmesh_counts", "string", [], []) and gets
// {"fromFile": N, "fromMemory": N, "built": N, "badFiles": N}.

#include <emscripten/emscripten.h>

#include <string>

#include "platform/nav/nav_mesh_store.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* triform_navmesh_counts() {
    static std::string answer;
    const triform::NavMeshStore::Counts& c = triform::NavMeshStore::global().counts();
    answer = "{\"fromFile\": " + std::to_string(c.fromFile) +
             ", \"fromMemory\": " + std::to_string(c.fromMemory) +
             ", \"built\": " + std::to_string(c.built) +
             ", \"badFiles\": " + std::to_string(c.badFiles) + "}";
    return answer.c_str();
}
