/*
 * Creates GL textures on demand and keeps their ids until destruction, so a current GL context is
 * needed for lookups and for the destructor. get() tries the loaded files, then the known
 * failures, then the disk; failures and assets without a file end in flat(), which shares one
 * texture per colour.
 */
#include "platform/window/texture_cache.h"

#include "platform/window/gl_api.h"

#include <algorithm>
#include <cstdint>

#include "platform/assets/asset_check.h"
#include "platform/assets/image_file.h"

namespace triform {

namespace {

unsigned upload(int width, int height, const unsigned char* rgba, bool mipmaps) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // UiPainter's sampler overrides this filter with a mipmapped one, under which a texture
        // lacking its smaller levels would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);  // whole under any filter
    }
    return t;
}

// Clamps first, as converting an out-of-range float is undefined, then rounds: 0.5 gives 128.
unsigned char channel(float v) {
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

TextureCache::TextureCache(std::filesystem::path scenesDir,
                           std::function<void(std::string_view)> log)
    : scenesDir_(std::move(scenesDir)), log_(std::move(log)) {}

TextureCache::~TextureCache() {
    for (const auto& [name, t] : files_) glDeleteTextures(1, &t);
    for (const auto& [rgb, t] : flats_) glDeleteTextures(1, &t);
}

unsigned TextureCache::flat(Vec3 color) {
    const unsigned char rgba[4] = {channel(color.x), channel(color.y), channel(color.z), 255};
    // Colours that round to the same bytes share a texture: (1, 0.5, 0) packs to 0xFF8000.
    const unsigned key = (rgba[0] << 16u) | (rgba[1] << 8u) | rgba[2];
    if (auto it = flats_.find(key); it != flats_.end()) return it->second;
    return flats_[key] = upload(1, 1, rgba, false);
}

bool TextureCache::flatColor(const Texture* t, Vec3& color) {
    if (!t) {
        color = Vec3::one();
        return true;
    }
    if (!t->file.empty()) {
        get(t);  // reads the file, or marks it missing
        // Valid only after get(), which fills missing_; on false `color` stays untouched.
        if (!missing_.count(t->file)) return false;
    }
    color = t->color;
    return true;
}

unsigned TextureCache::get(const Texture* t) {
    if (!t) return flat(Vec3::one());
    if (t->file.empty()) return flat(t->color);
    if (auto it = files_.find(t->file); it != files_.end()) return it->second;
    if (missing_.count(t->file)) return flat(t->color);
    ImageFile image;
    std::string problem;
    if (!image.load(scenesDir_ / t->file, problem)) {
        // Remembered by file name, so the file is neither retried nor logged again, while each
        // asset naming it keeps its own fallback colour.
        missing_[t->file] = true;
        if (log_) log_(AssetCheck::textureMessage(*t, problem));
        return flat(t->color);
    }
    const unsigned id = upload(image.width(), image.height(), image.rgba().data(), true);
    return files_[t->file] = id;
}

}  // namespace triform
