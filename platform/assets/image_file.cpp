/*
 * Loads a picture in three steps: the whole file into memory, the size from its header, then the
 * pixels. The old picture is dropped at the start, so a failed load leaves an empty one of size 0
 * x 0.
 */
#include "platform/assets/image_file.h"

#include <cerrno>
#include <cstring>

#include <stb_image.h>

#include "platform/base/text_file.h"

namespace triform {

namespace {

std::string stbProblem() {
    const char* why = stbi_failure_reason();
    return std::string("is not a picture stb_image reads (") + (why ? why : "unknown") + ")";
}

}  // namespace

bool ImageFile::load(const std::filesystem::path& path, std::string& error) {
    width_ = height_ = 0;
    rgba_.clear();
    std::string bytes;
    if (!TextFile::read(path, kMaxFileBytes, bytes, error)) {
        // The reader's error is compared as text with the system's wording for a file that does
        // not exist.
        error = error == std::strerror(ENOENT) ? "is missing" : "cannot be read (" + error + ")";
        return false;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    // The size comes from the header first: a small file can declare a picture of gigabytes.
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &n)) {
        error = stbProblem();
        return false;
    }
    if (w > kMaxSide || h > kMaxSide) {
        error = "is " + std::to_string(w) + " x " + std::to_string(h) + " pixels, larger than " +
                std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide);
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds; `n` receives the file's own channel count
    // and does not describe this buffer.
    unsigned char* pixels = stbi_load_from_memory(data, length, &w, &h, &n, 4);
    if (!pixels) {
        error = stbProblem();
        return false;
    }
    width_ = w;
    height_ = h;
    rgba_.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace triform
