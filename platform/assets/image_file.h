#pragma once
// A picture file decoded to 8-bit RGBA through stb_image (PNG, JPEG, ...). Headless: a host
// uploads the pixels; tests and the asset check only decode.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace triform {

class ImageFile {
public:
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
