#pragma once
// Reading a whole data file (a scene, the build order, the settings, a scenario) with the care
// outside input needs: only a regular file is read (a named pipe or a device such as /dev/zero
// is refused before a byte is read, so nothing can hang or fill the memory), a file larger than
// the cap is refused, and a failure says why in the system's words ("No such file or
// directory", "Permission denied").

#include <cstddef>
#include <filesystem>
#include <string>

namespace triform {

class TextFile {
public:
    /// Reads all of `file` into `out`. False with `error` ("No such file or directory", "not a
    /// regular file", "larger than N bytes", ...) when it cannot; `out` is then empty.
    static bool read(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                     std::string& error);
};

}  // namespace triform
