#pragma once
// An Ogg Vorbis file read through libvorbisfile, a block at a time, so music streams from
// disk instead of sitting whole in memory. Samples come out as mono floats (channels are
// averaged: the game's sounds are heard without direction).
//
// The file is outside input: only a regular file of at most kMaxFileBytes is opened, and a
// stream whose headers declare a sample rate outside kMinRate..kMaxRate or a length of
// kMaxSeconds or more is refused as damaged (the mixer sizes its buffers and steps from these).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace triform {

class SoundFile {
public:
    SoundFile();
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    /// The sample rates played, frames per second.
    static constexpr long kMinRate = 8000, kMaxRate = 192000;
    /// Streams that last this long or longer are refused (an hour: the music loops are minutes).
    static constexpr long kMaxSeconds = 3600;
    /// Larger files are refused (an hour of music is some 30 MB at the highest quality).
    static constexpr std::size_t kMaxFileBytes = 64u << 20;

    /// Opens `path` (closing what was open). On failure returns false and sets `error` to
    /// what is wrong with the file ("is missing", "is not an Ogg Vorbis file"...).
    bool open(const std::filesystem::path& path, std::string& error);
    bool isOpen() const { return open_; }

    /// Samples per second.
    int rate() const { return rate_; }
    /// Length in sample frames.
    std::int64_t frames() const { return frames_; }
    /// Length in seconds.
    double seconds() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0.0; }

    /// Reads up to `count` frames at the current position into `out`; returns how many
    /// (0 at the end or on a damaged stretch, which reads as the end).
    int read(float* out, int count);
    /// Moves to frame `frame` (clamped to the file); false when the file cannot seek.
    bool seek(std::int64_t frame);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    bool open_ = false;
    int rate_ = 0;
    int channels_ = 0;
    std::int64_t frames_ = 0;
};

}  // namespace triform
