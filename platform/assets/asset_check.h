#pragma once
// Checks the files behind a scene's texture and audio-clip assets and words the message a
// player's log shows when one is missing or damaged. The message names the asset, the file
// (as the scene names it, relative to the scenes folder) and what the game does instead:
//
//   texture "robot_skin_0": textures/robot_skin_0.png is missing; drawn in its fallback colour
//   audio clip "hey_stop": audio/hey_stop.ogg is not an Ogg Vorbis file; it plays as silence
//   model models/car.glb is missing; drawn as its built-in shape
//
// Decisions of ours:
// - An asset that names no file is fine: a texture without a file is its flat colour by design.
// - A clip whose file lasts longer or shorter than the length the scene declares (by more than
//   a twentieth of a second) is reported too: the engine times plays by the declared length,
//   so the sound would be cut off or followed by silence.

#include <filesystem>
#include <string>

#include "platform/scene/assets.h"

namespace triform {

class AssetCheck {
public:
    /// `scenesDir`: the folder the scenes' file names are relative to.
    explicit AssetCheck(std::filesystem::path scenesDir) : scenesDir_(std::move(scenesDir)) {}

    /// The file behind `file` (a name as a scene gives it).
    std::filesystem::path path(const std::string& file) const { return scenesDir_ / file; }
    /// "" when the texture's file decodes (or it names none); otherwise the message.
    std::string texture(const Texture& t) const;
    /// "" when the clip's file decodes and lasts its declared length; otherwise the message.
    std::string clip(const AudioClip& c) const;

    /// The message for texture `t` whose file failed with `problem` ("is missing" ...).
    static std::string textureMessage(const Texture& t, const std::string& problem);
    /// The message for clip `c` whose file failed with `problem`.
    static std::string clipMessage(const AudioClip& c, const std::string& problem);
    /// The message for model file `file` (as the scene names it) that failed with `problem`.
    static std::string modelMessage(const std::string& file, const std::string& problem);

private:
    std::filesystem::path scenesDir_;
};

}  // namespace triform
