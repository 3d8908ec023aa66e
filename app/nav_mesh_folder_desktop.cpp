/*
 * Finds the mesh folder through Linux's /proc/self/exe link, giving an empty path when that cannot
 * be read.
 */
#include <system_error>

#include "app/game_app.h"

namespace triform {

std::filesystem::path GameApp::defaultNavMeshDir() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : program.parent_path() / "navmesh";
}

}  // namespace triform
