#pragma once
// Reading and writing test files byte for byte, and making files with a right checksum.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/prefs/crc32.h"

namespace triform::test {

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// `body` (header and entry lines) followed by its correct checksum line.
inline std::string withChecksum(const std::string& body) {
    std::ostringstream line;
    line << "crc32 " << std::hex;
    line.width(8);
    line.fill('0');
    line << crc32(body) << "\n";
    return body + line.str();
}

}  // namespace triform::test
