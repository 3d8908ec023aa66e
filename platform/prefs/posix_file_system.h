#pragma once
// The real disk, through POSIX calls (open, write, fsync, rename).

#include "platform/prefs/file_system.h"

namespace triform {

class PosixFileSystem final : public FileSystem {
public:
    /// Reads with open/read; refuses files above `maxBytes` (by size, and while reading).
    FileRead readFile(const std::filesystem::path& file, std::size_t maxBytes) override;
    /// open(O_TRUNC), write all, fsync, close; any failure of those is reported.
    FileError writeFileDurably(const std::filesystem::path& file, std::string_view bytes) override;
    /// rename(2).
    FileError rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    /// fsync of the folder; a file system that cannot sync folders (EINVAL) counts as done.
    FileError syncFolder(const std::filesystem::path& folder) override;
    /// unlink(2); a missing file counts as removed.
    FileError remove(const std::filesystem::path& file) override;
    /// lstat(2): false only when it says "no such file".
    bool exists(const std::filesystem::path& path, std::string& whyUnknown) override;
};

}  // namespace triform
