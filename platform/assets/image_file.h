#pragma once
// A picture file decoded to 8-bit RGBA through stb_image (PNG, JPEG, ...). Headless: a host
// uploads the pixels; tests and the asset check only decode.
//
// The file is outside input: only a regular file of at most kMaxFileBytes is read, and a
// picture whose header declares a side longer than kMaxSide is refused before it is decoded
// (a few kilobytes of PNG can declare a gigabyte of pixels).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace triform {

class ImageFile {
public:
    /// The longest side decoded, in pixels (the game's own are at most 512).
    static constexpr int kMaxSide = 4096;
    /// Larger files are refused.
    static constexpr std::size_t kMaxFileBytes = 32u << 20;

    /// Decodes `path`. On failure returns false and sets `error` to what is wrong with the
    /// file ("is missing", "is not a picture stb_image reads (...)"), without the file name.
    bool load(const std::filesystem::path& path, std::string& error);

    int width() const { return width_; }
    int height() const { return height_; }
    /// Rows top first, four bytes a pixel.
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace triform
