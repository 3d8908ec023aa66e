#pragma once
// Writing the generated assets: Ogg Vorbis through libvorbisenc, PNG through stb_image_write,
// and reading back the one WAV file espeak-ng speaks for us.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/synth.h"

namespace assetgen {

/// Encodes `b` as mono Ogg Vorbis at `quality` (-0.1 to 1); false with `error` set on failure.
bool writeOgg(const Buffer& b, float quality, const std::filesystem::path& path,
              std::string& error);
/// Writes an RGBA image (`width` x `height`, rows top first) as PNG.
bool writePng(int width, int height, const std::vector<std::uint8_t>& rgba,
              const std::filesystem::path& path, std::string& error);
/// Reads a 16-bit PCM WAV file (the first channel), resampled to `rate`.
bool readWav(const std::filesystem::path& path, int rate, Buffer& out, std::string& error);

}  // namespace assetgen
