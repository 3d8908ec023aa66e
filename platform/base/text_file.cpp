/*
 * Loads a regular file whole into a string. Type and size are checked on the open descriptor
 * rather than on the path, so the checks and the reads concern the same file. The size is tested
 * from fstat first and again as bytes arrive.
 */
#include "platform/base/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace triform {

namespace {

/// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool TextFile::read(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                    std::string& error) {
    out.clear();
    // O_NONBLOCK: opening a named pipe must not wait for a writer; it is refused below.
    Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (d.fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(d.fd, &info) != 0) {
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
    const std::string tooLarge = "larger than " + std::to_string(maxBytes) + " bytes";
    // The cap itself is allowed: with maxBytes 10, a file of 10 bytes passes and one of 11 is
    // refused.
    if (static_cast<std::size_t>(info.st_size) > maxBytes) {
        error = tooLarge;
        return false;
    }
    out.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        // An interrupted read, or one with nothing ready on the non-blocking descriptor, is tried
        // again; the bytes gathered so far stay in out.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            error = std::strerror(errno);
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > maxBytes) {  // it grew while being read
            error = tooLarge;
            out.clear();
            return false;
        }
    }
    return true;
}

}  // namespace triform
