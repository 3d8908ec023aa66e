/*
 * Decodes a picture into RGBA bytes held in memory. Size and pixels are cleared before anything
 * can fail, so a failed load leaves an empty image and not the previous one.
 */
#include "platform/assets/image_file.h"

#include <system_error>

#include <stb_image.h>

namespace triform {

bool ImageFile::load(const std::filesystem::path& path, std::string& error) {
    width_ = height_ = 0;
    rgba_.clear();
    std::error_code ec;
    // With an error code passed in, a failing file query does not throw and is reported as
    // missing.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "is missing";
        return false;
    }
    int w = 0, h = 0, n = 0;
    // The final 4 asks for four channels whatever the file holds, which the size computed below
    // depends on.
    unsigned char* pixels = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    if (!pixels) {
        const char* why = stbi_failure_reason();
        error = std::string("is not a picture stb_image reads (") + (why ? why : "unknown") + ")";
        return false;
    }
    width_ = w;
    height_ = h;
    // Widened before multiplying, so the byte count is not computed in int.
    rgba_.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace triform
