/*
 * Gives each test object its own folder, with small helpers to write and read whole files in it
 * byte for byte.
 */
#pragma once
// A fresh folder under the system's temporary directory for one test, removed afterwards.

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace triform::test {

class TempFolder {
  public:
    TempFolder() {
        static std::atomic<int> counter{0};
        // The process id separates test programs running at once, the counter separates folders
        // within one program.
        path_ =
            std::filesystem::temp_directory_path() /
            ("triform-services-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can be reused, so leftovers under the same name are cleared first.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload reports failures without throwing, which would end the program
        // in a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    static void write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::filesystem::path path_;
};

}  // namespace triform::test
