#pragma once
// GL textures for the scenes' texture assets. A texture's file is read (ImageFile: PNG, JPEG,
// ... through stb_image) relative to the scenes folder the first time it is drawn; a file that
// is missing or unreadable is drawn as a flat texture of the asset's fallback colour, with one
// log line naming the asset and the file (AssetCheck's wording). Textures stay loaded for the
// host's life (the game has a handful).

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/scene/assets.h"

namespace triform {

class TextureCache {
public:
    /// `scenesDir`: where the files are looked up; `log` receives the one line per bad file.
    TextureCache(std::filesystem::path scenesDir, std::function<void(std::string_view)> log);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    /// The GL texture to draw `t` with; a plain white one for nullptr.
    unsigned get(const Texture* t);
    /// True with `color` when `t` draws as one flat colour: nullptr (white), no file, or a
    /// file that could not be read (its fallback colour). Loads the file the first time.
    bool flatColor(const Texture* t, Vec3& color);
    /// A 1 x 1 texture of one colour (RGB 0 to 1).
    unsigned flat(Vec3 color);
    /// The scenes folder and the log line sink, for the other caches of the host's files.
    const std::filesystem::path& folder() const { return scenesDir_; }
    const std::function<void(std::string_view)>& logger() const { return log_; }

private:
    std::filesystem::path scenesDir_;
    std::function<void(std::string_view)> log_;
    std::map<std::string, unsigned> files_;  // loaded files by name
    std::map<std::string, bool> missing_;    // files that could not be read
    std::map<unsigned, unsigned> flats_;     // packed RGB -> texture
};

}  // namespace triform
