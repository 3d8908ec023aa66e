/*
 * Tries the files that textures and audio clips name and returns one line of text for a problem,
 * or an empty string. The decoded picture and the opened sound are locals, dropped on return, so a
 * check leaves nothing behind but its message. Wording for failed files sits in static builders
 * that need no folder.
 */
#include "platform/assets/asset_check.h"

#include <cmath>
#include <sstream>

#include "platform/assets/image_file.h"
#include "platform/assets/sound_file.h"

namespace triform {

namespace {
constexpr double kLengthSlack = 0.05;  // seconds
}

std::string AssetCheck::textureMessage(const Texture& t, const std::string& problem) {
    return "texture \"" + t.name + "\": " + t.file + " " + problem +
           "; drawn in its fallback colour";
}

std::string AssetCheck::clipMessage(const AudioClip& c, const std::string& problem) {
    return "audio clip \"" + c.name + "\": " + c.file + " " + problem + "; it plays as silence";
}

std::string AssetCheck::modelMessage(const std::string& file, const std::string& problem) {
    return "model " + file + " " + problem + "; drawn as its built-in shape";
}

std::string AssetCheck::texture(const Texture& t) const {
    if (t.file.empty()) return {};
    ImageFile image;
    std::string problem;
    if (image.load(path(t.file), problem)) return {};
    return textureMessage(t, problem);
}

std::string AssetCheck::clip(const AudioClip& c) const {
    if (c.file.empty()) return {};
    SoundFile sound;
    std::string problem;
    if (!sound.open(path(c.file), problem)) return clipMessage(c, problem);
    // The difference counts in both directions. For a declared length of 0.2 s, a file of 0.24 s
    // passes and one of 0.3 s is reported.
    if (std::fabs(sound.seconds() - c.length) > kLengthSlack) {
        std::ostringstream os;
        os << "audio clip \"" << c.name << "\": " << c.file << " lasts " << sound.seconds()
           << " s but the scene declares " << c.length << " s";
        return os.str();
    }
    return {};
}

}  // namespace triform
