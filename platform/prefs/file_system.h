#pragma once
// The few file operations the preference store needs. They sit behind an interface so that a
// test can make any one of them fail, or stop the process between two of them, and then look at
// what is left on the disk. Implementations never throw: every problem comes back as a text.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace triform {

/// What went wrong in one file operation ("No space left on device"); empty when it worked.
using FileError = std::optional<std::string>;

/// The outcome of reading a whole file.
struct FileRead {
    enum class Status { ok, missing, failed };
    Status status = Status::failed;
    std::string bytes;  ///< the whole content, when ok
    std::string error;  ///< what went wrong, when failed
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    /// Reads all of `file`. A file of more than `maxBytes` bytes is not read: status failed.
    virtual FileRead readFile(const std::filesystem::path& file, std::size_t maxBytes) = 0;
    /// Creates or truncates `file`, writes `bytes` and has them on the disk before returning.
    virtual FileError writeFileDurably(const std::filesystem::path& file,
                                       std::string_view bytes) = 0;
    /// Renames `from` to `to` in one step, replacing `to` if it exists (both in one folder).
    virtual FileError rename(const std::filesystem::path& from,
                             const std::filesystem::path& to) = 0;
    /// Has the folder's own entries (files created, renamed, removed in it) on the disk.
    virtual FileError syncFolder(const std::filesystem::path& folder) = 0;
    /// Removes `file`; a file that is not there counts as removed.
    virtual FileError remove(const std::filesystem::path& file) = 0;
    /// Whether anything is at `path`; true when that cannot be told, which is the safe answer,
    /// and then `whyUnknown` says why ("Permission denied"); else it is left empty.
    virtual bool exists(const std::filesystem::path& path, std::string& whyUnknown) = 0;
};

}  // namespace triform
