/*
 * Opens files, checks the open descriptor, then reads or writes in loops that cope with partial
 * transfers. Both open calls go through regular(), and read() builds on openToRead(). A
 * FileDescriptor owns the descriptor throughout, so an early return also closes it. Failures come
 * back as false or an invalid descriptor, with the reason in the error string.
 */
#include "platform/base/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace triform {

namespace {

// Refuses what is not a regular file; true when `fd` is one.
bool regular(int fd, struct stat& info, std::string& error) {
    // Asks about the open descriptor, not the path, so the file checked is the file used even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "it is a folder, not a file";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "not a regular file";
        return false;
    }
    return true;
}

std::string tooLarge(std::size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileDescriptor TextFile::openToRead(const std::filesystem::path& file, std::size_t maxBytes,
                                    std::uint64_t& bytes, std::string& error) {
    bytes = 0;
    // O_NONBLOCK: opening a named pipe must not wait for a writer; it is refused below.
    FileDescriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (!d.valid()) {
        error = std::strerror(errno);
        return {};
    }
    struct stat info {};
    if (!regular(d.get(), info, error)) return {};
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error = tooLarge(maxBytes);
        return {};
    }
    bytes = static_cast<std::uint64_t>(info.st_size);
    return d;
}

FileDescriptor TextFile::openToWrite(const std::filesystem::path& file, bool append,
                                     std::string& error) {
    // O_NONBLOCK: a named pipe without a reader fails at once instead of waiting for one.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (append ? O_APPEND : 0);
    FileDescriptor d{::open(file.c_str(), flags, 0644)};
    if (!d.valid()) {
        error = std::strerror(errno);
        return {};
    }
    struct stat info {};
    if (!regular(d.get(), info, error)) return {};
    // Emptied only after the check, rather than with O_TRUNC at the open, so a refused file is not
    // cut.
    if (!append && ::ftruncate(d.get(), 0) != 0) {
        error = std::strerror(errno);
        return {};
    }
    return d;
}

bool TextFile::writeAll(const FileDescriptor& file, std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing could be written";
            return false;
        }
        // A write may take only part: if 4 of 10 bytes went out, the next turn offers the other 6.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool TextFile::read(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                    std::string& error) {
    out.clear();
    std::uint64_t size = 0;
    const FileDescriptor d = openToRead(file, maxBytes, size, error);
    if (!d.valid()) return false;
    // The size is only a hint for memory; the loop below reads to the real end of the file.
    out.reserve(static_cast<std::size_t>(size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(d.get(), buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            error = std::strerror(errno);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        // Tested after each chunk, so a growing file exceeds the cap by at most one buffer, 16384
        // bytes, before it is refused.
        if (out.size() > maxBytes) {  // it grew while being read
            error = tooLarge(maxBytes);
            out.clear();
            return false;
        }
    }
    return true;
}

}  // namespace triform
