#pragma once
// What the harnesses share: a folder of their own for the files they write, made once per
// process, and the split of one input into several files.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace triform::fuzz {

/// This process's scratch folder: $TRIFORM_FUZZ_SCRATCH (scripts/test removes it), else one
/// under the system's temporary folder. Removed at a normal exit (libFuzzer's time limit ends
/// the process without one).
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        const char* given = std::getenv("TRIFORM_FUZZ_SCRATCH");
        std::filesystem::path p = given && *given
                                      ? std::filesystem::path(given)
                                      : std::filesystem::temp_directory_path() /
                                            ("triform-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratch(), ignored);
        });
        return p;
    }();
    return folder;
}

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// The input cut at each line "--8<--": the first part, then the others.
inline std::vector<std::string_view> parts(const std::uint8_t* data, std::size_t size) {
    constexpr std::string_view kCut = "\n--8<--\n";
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> out;
    for (std::size_t at; (at = rest.find(kCut)) != std::string_view::npos && out.size() < 3;) {
        out.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kCut.size());
    }
    out.push_back(rest);
    return out;
}

}  // namespace triform::fuzz
