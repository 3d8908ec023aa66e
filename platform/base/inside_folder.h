#pragma once
// Whether a file name a scene gives (an include, a build-order entry, a texture's or a sound's
// file) stays inside the folder it is relative to: not empty, no root ("/etc/passwd",
// "C:\..."), and no ".." part anywhere, so that no scene can make the game read a file outside
// the scenes folder.

#include <filesystem>
#include <string_view>

namespace triform {

/// True when `relative` names something inside the folder it is read against.
inline bool staysInsideFolder(std::string_view relative) {
    const std::filesystem::path p(relative);
    if (relative.empty() || p.has_root_path()) return false;
    for (const std::filesystem::path& part : p)
        if (part == "..") return false;
    return true;
}

}  // namespace triform
