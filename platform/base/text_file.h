#pragma once
// Reading and writing the files the game takes from outside (a scene, the build order, the
// settings, a scenario, the remote configuration file, a picture or a sound) with the care
// outside input needs: only a regular file is used (a named pipe or a device such as /dev/zero
// is refused before a byte is read or written, so nothing can hang or fill the memory), a file
// larger than the cap is refused, and a failure says why in the system's words ("No such file
// or directory", "Permission denied").

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace triform {

/// An open file descriptor, closed when it goes out of scope; release() hands it on.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    /// The descriptor, no longer closed by this object.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

class TextFile {
public:
    /// Reads all of `file` into `out`. False with `error` ("No such file or directory", "not a
    /// regular file", "larger than N bytes", ...) when it cannot; `out` is then empty.
    static bool read(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                     std::string& error);
    /// Opens `file` to read under read()'s rules, reading nothing; `bytes` gets its size. An
    /// invalid descriptor with `error` when it cannot.
    static FileDescriptor openToRead(const std::filesystem::path& file, std::size_t maxBytes,
                                     std::uint64_t& bytes, std::string& error);
    /// Opens `file` to write, made when missing, only when it is a regular file: appending
    /// (`append`) or emptied first. An invalid descriptor with `error` when it cannot.
    static FileDescriptor openToWrite(const std::filesystem::path& file, bool append,
                                      std::string& error);
    /// Writes all of `bytes` to `file` (going on after a signal). False with `error` when it
    /// cannot (a full disk).
    static bool writeAll(const FileDescriptor& file, std::string_view bytes, std::string& error);
};

}  // namespace triform
