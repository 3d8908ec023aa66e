#pragma once
// The real disk with a hook before every operation: tests count the operations, make one fail,
// or end the process at one of them to see what a crash there leaves behind.

#include <functional>
#include <memory>
#include <string>

#include "platform/prefs/posix_file_system.h"

namespace triform::test {

/// One file operation as the hook sees it.
struct FileOperation {
    int index = 0;     ///< 1 for the first operation of this file system
    std::string name;  ///< "read", "write", "rename", "sync", "remove", "exists"
    std::filesystem::path path;
    std::string_view bytes;  ///< what a "write" is about to write
};

/// Shared between the test and the file system that the store owns.
struct FileScript {
    int operations = 0;
    int writes = 0;  ///< completed writeFileDurably calls
    /// Called before each operation; a returned error makes the operation fail without effect.
    std::function<FileError(const FileOperation&)> before;
};

class ScriptedFileSystem final : public FileSystem {
public:
    explicit ScriptedFileSystem(std::shared_ptr<FileScript> script) : script_(std::move(script)) {}

    FileRead readFile(const std::filesystem::path& file, std::size_t maxBytes) override {
        if (FileError error = hook("read", file)) return {FileRead::Status::failed, "", *error};
        return disk_.readFile(file, maxBytes);
    }
    FileError writeFileDurably(const std::filesystem::path& file, std::string_view bytes) override {
        if (FileError error = hook("write", file, bytes)) return error;
        FileError result = disk_.writeFileDurably(file, bytes);
        if (!result) ++script_->writes;
        return result;
    }
    FileError rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (FileError error = hook("rename", from)) return error;
        return disk_.rename(from, to);
    }
    FileError syncFolder(const std::filesystem::path& folder) override {
        if (FileError error = hook("sync", folder)) return error;
        return disk_.syncFolder(folder);
    }
    FileError remove(const std::filesystem::path& file) override {
        if (FileError error = hook("remove", file)) return error;
        return disk_.remove(file);
    }
    bool exists(const std::filesystem::path& path, std::string& whyUnknown) override {
        if (FileError error = hook("exists", path)) {
            whyUnknown = *error;
            return true;
        }
        return disk_.exists(path, whyUnknown);
    }

private:
    FileError hook(std::string name, const std::filesystem::path& path,
                   std::string_view bytes = {}) {
        FileOperation op{++script_->operations, std::move(name), path, bytes};
        return script_->before ? script_->before(op) : std::nullopt;
    }

    std::shared_ptr<FileScript> script_;
    PosixFileSystem disk_;
};

}  // namespace triform::test
