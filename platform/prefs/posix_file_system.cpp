/*
 * Carries out whole-file reads, durable writes, renames, removals and existence checks with direct
 * POSIX calls, turning errno into text instead of throwing. A durable replacement takes three
 * calls in order: writeFileDurably on a temporary file, rename over the real one, then syncFolder,
 * since the rename itself may not survive a power cut until the folder is flushed. No state is
 * kept between calls.
 */
#include "platform/prefs/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/prefs/save_sync.h"

namespace triform {

namespace {

std::string errorText(int err) {
    return std::strerror(err);
}

/// Closes the descriptor when it goes out of scope, unless it was closed on purpose.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    /// Closes now and tells whether close succeeded (it can report a late write error).
    int closeNow() {
        int result = ::close(fd_);
        // Cleared even when close fails, so the destructor cannot close the same number again
        // after another open has reused it.
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

}  // namespace

FileRead PosixFileSystem::readFile(const std::filesystem::path& file, std::size_t maxBytes) {
    // Starts as failed, so the early returns below need to set only the error text.
    FileRead out;
    // O_NONBLOCK: a named pipe in the file's place must not hang the start waiting for a writer;
    // it is refused below as not a regular file.
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        int err = errno;
        out.status = err == ENOENT ? FileRead::Status::missing : FileRead::Status::failed;
        out.error = errorText(err);
        return out;
    }
    struct stat info {};
    // Asks the open descriptor rather than the path, so the checks and the reads concern the same
    // file even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &info) != 0) {
        out.error = errorText(errno);
        return out;
    }
    if (!S_ISREG(info.st_mode)) {
        out.error = "not a regular file";
        return out;
    }
    auto tooLarge = [&] {
        out.error = "larger than " + std::to_string(maxBytes) + " bytes";
        return out;
    };
    if (static_cast<std::size_t>(info.st_size) > maxBytes) return tooLarge();
    std::string bytes;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) {
            out.error = errorText(errno);
            return out;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        // Checked after each chunk, so memory use passes the limit by at most one buffer; a file
        // of exactly maxBytes is accepted.
        if (bytes.size() > maxBytes) return tooLarge();  // it grew while being read
    }
    out.status = FileRead::Status::ok;
    out.bytes = std::move(bytes);
    return out;
}

FileError PosixFileSystem::writeFileDurably(const std::filesystem::path& file,
                                            std::string_view bytes) {
    Descriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) return "open: " + errorText(errno);
    std::size_t done = 0;
    // One write may take only part: if 4096 of 10000 bytes go out, the next call starts at offset
    // 4096 with 5904 left. Empty input skips the loop and leaves an empty file, still synced.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "write: " + errorText(errno);
        done += static_cast<std::size_t>(n);
    }
    while (::fsync(fd.get()) != 0) {
        if (errno != EINTR) return "fsync: " + errorText(errno);
    }
    if (fd.closeNow() != 0) return "close: " + errorText(errno);
    return std::nullopt;
}

FileError PosixFileSystem::rename(const std::filesystem::path& from,
                                  const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return errorText(errno);
    return std::nullopt;
}

FileError PosixFileSystem::syncFolder(const std::filesystem::path& folder) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return "open: " + errorText(errno);
    while (::fsync(fd.get()) != 0) {
        // Counts as success, so the call below still runs.
        if (errno == EINVAL) break;  // this file system has nothing to sync for folders
        if (errno != EINTR) return "fsync: " + errorText(errno);
    }
    afterFolderFlushed(folder);
    return std::nullopt;
}

FileError PosixFileSystem::remove(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) != 0 && errno != ENOENT) return errorText(errno);
    return std::nullopt;
}

bool PosixFileSystem::exists(const std::filesystem::path& path, std::string& whyUnknown) {
    whyUnknown.clear();
    struct stat info {};
    // lstat does not follow links, so a dangling symbolic link counts as present.
    if (::lstat(path.c_str(), &info) == 0) return true;
    // Only ENOENT proves absence; other errors, such as ENOTDIR, give true with the reason.
    if (errno == ENOENT) return false;
    whyUnknown = errorText(errno);
    return true;
}

}  // namespace triform
