#pragma once
// Parsers for the asset kinds a scene file declares, one JSON object each:
//   {"kind": "texture", "name": "Red", "file": "red.png", "color": [1, 0, 0]}
//   {"kind": "material", "name": "Body", "mainTexture": "Red", "color": [1, 1, 1]}
//   {"kind": "audio-clip", "name": "Click", "file": "click.ogg", "length": 0.2}
//   {"kind": "animation-clip", "name": "ToCar", "length": 1.25, "tracks": [
//       {"path": "Arm/Left", "keys": [{"t": 0, "position": [0, 1, 0], "euler": [0, 0, 0]}]}]}
// "name" is required everywhere, so are an audio clip's and an animation clip's "length"
// (seconds; above 0 for sound, 0 or more for animation). Colours are RGB from 0 to 1. A
// material's "mainTexture" names a texture declared earlier in the same scene. Animation keys
// need "t" (seconds, 0 to the clip's length, not decreasing); the first key of a track needs
// "position" and "euler", a later key that leaves one out keeps the previous key's.
// Unknown keys are errors, so a misspelt optional key does not pass unnoticed.
//
// On bad data each returns nullptr and sets `error` to what is wrong and where inside the
// declaration; the scene loader adds the file and line.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "platform/scene/assets.h"
#include "platform/scene/registry.h"

namespace triform {

/// "texture": a Texture.
std::shared_ptr<Asset> parseTexture(const nlohmann::json& j, LoadContext& ctx, std::string& error);
/// "material": a Material; its main texture is looked up through `ctx`.
std::shared_ptr<Asset> parseMaterial(const nlohmann::json& j, LoadContext& ctx, std::string& error);
/// "audio-clip": an AudioClip.
std::shared_ptr<Asset> parseAudioClip(const nlohmann::json& j, LoadContext& ctx,
                                      std::string& error);
/// "animation-clip": an AnimationClip.
std::shared_ptr<Asset> parseAnimationClip(const nlohmann::json& j, LoadContext& ctx,
                                          std::string& error);

}  // namespace triform
