#pragma once
// Mixes what the world's audio sources play into stereo float samples. No sound device here:
// a host asks for as many frames as its device needs and hands them on; tests mix a known
// world and measure the buffer.
//
// Rules:
// - Every source that is playing sounds its clip from the source's own position, at the
//   source's volume x the world's listener volume, looped or once, at the source's pitch
//   (speed and pitch together, as on a tape).
// - A restart (a new play of the source, seen by its play count) starts the sound again from
//   the source's position: 0 for a fresh play, the kept position for a resume after pause.
// - A paused source holds its place and is silent; a stopped, disabled or destroyed one ends
//   its sound.
// - Short clips are decoded whole once and shared; a clip longer than `streamSeconds`
//   (music) streams from its file a block at a time, one reader per playing source.
// - A clip whose file is missing or damaged plays as silence; the first try logs one line
//   naming the asset and the file (AssetCheck's wording). The game goes on.
// - Muted (silence out, sources still advance) while the window has no focus or an ad covers
//   the screen; both are inputs set by the host.
//
// Decisions of ours:
// - The sound stands still while the time scale is 0, as the source's own position does, so
//   after a freeze the sound goes on where the engine says the source is. (The pause dialogue
//   also turns the listener volume to 0.)
// - Sounds are heard without direction: the game's cues are music, jingles and voice lines.
// - A scene whose listeners are all switched off hears nothing; a scene with no listener at
//   all hears everything (a forgotten listener should not silence a whole scene).
// - Volume changes glide over one mixed block (a host block is a few milliseconds) so a
//   sudden mute or resume does not click.
// - The sum is limited to -1..1.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/sound_file.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/handle.h"

namespace triform {

class World;

class AudioMixer {
public:
    /// `scenesDir`: where clip files are looked up. `log` receives one line per bad file.
    /// `sampleRate`: frames per second of the output.
    AudioMixer(std::filesystem::path scenesDir, std::function<void(std::string_view)> log,
               int sampleRate = 44100);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int sampleRate() const { return rate_; }
    /// Clips longer than this many seconds stream from their file (default 8).
    void setStreamSeconds(double s) { streamSeconds_ = s; }

    /// The window has the keyboard focus (false mutes).
    void setFocused(bool focused) { focused_ = focused; }
    /// An ad covers the screen (true mutes).
    void setAdCovering(bool covering) { adCovering_ = covering; }
    /// Neither input mutes now.
    bool audible() const { return focused_ && !adCovering_; }

    /// Writes `frames` stereo frames (interleaved left, right; -1 to 1) of what `world` plays
    /// now into `out`, replacing what was there, and advances the sounds by that much.
    void mix(World& world, float* out, int frames);

    /// Sounds with a voice now (playing or paused), for tests.
    int voiceCount() const;
    /// Streamed readers open now, for tests.
    int streamCount() const;

private:
    struct Clip;   // a decoded short clip, or a note that a file streams or is bad
    struct Voice;  // one source's sound

    std::shared_ptr<const Clip> clipFor(const AudioClip& clip);
    void mixVoice(Voice& v, float* out, int frames, float gainFrom, float gainTo);
    bool fill(Voice& v, std::int64_t frame);

    std::filesystem::path scenesDir_;
    std::function<void(std::string_view)> log_;
    int rate_;
    double streamSeconds_ = 8.0;
    bool focused_ = true;
    bool adCovering_ = false;
    std::map<std::string, std::shared_ptr<const Clip>> clips_;  // by file
    std::vector<std::unique_ptr<Voice>> voices_;
    std::vector<AudioSource*> sources_;  // reused every mix
};

}  // namespace triform
