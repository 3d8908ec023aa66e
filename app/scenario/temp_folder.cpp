/*
 * Creates a uniquely named folder with mkdtemp and deletes it with its contents on destruction.
 * path_ is set only on success, and ok() and the destructor both go by it.
 */
#include "app/scenario/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace triform {

TempFolder::TempFolder(const std::string& prefix) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        error_ = "no temporary folder: " + ec.message();
        return;
    }
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) {
        error_ = "cannot create a folder in " + base.string() + ": " + std::strerror(errno);
        return;
    }
    path_ = buf.data();
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace triform
