#pragma once
// A fresh, empty folder under the system's temporary folder, removed with everything in it
// when this goes out of scope: one scenario file's data folder.

#include <filesystem>
#include <string>

namespace triform {

class TempFolder {
public:
    /// Creates "<tmp>/<prefix>XXXXXX"; ok() is false (and error() says why) when it cannot.
    explicit TempFolder(const std::string& prefix);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }
    const std::string& error() const { return error_; }

private:
    std::filesystem::path path_;
    std::string error_;
};

}  // namespace triform
