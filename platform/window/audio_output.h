#pragma once
// The window's sound: a host part that mixes the world's audio sources (AudioMixer) once per
// frame and queues the samples on an SDL audio device. No audio thread touches the world: the
// device only plays what the frame queued.
//
// Each frame queues the frame's real time worth of sound, so the sound keeps step with the
// game. Playing for a person, the queue is also held near `leadSeconds`: topped up after a
// hitch (no gap in the music), and left to drain when the device plays slower than the clock.
// With `exactTiming` (tests) every frame's share is queued as it is, so a recording lines up
// sample for sample with the frames.
//
// Decisions of ours:
// - 44.1 kHz stereo float, a tenth of a second queued ahead: short enough that a click is
//   heard with the tap, long enough to ride out a slow frame.
// - Muted while the window has no keyboard focus, and while `adCovering` says a full-screen ad
//   is on the screen.
// - No sound device (none there, or SDL's audio fails): open() says why and the game plays on
//   silent.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_mixer.h"
#include "platform/window/window_host.h"

namespace triform {

struct AudioOutputOptions {
    /// Where clip files are looked up (the scenes folder).
    std::filesystem::path scenesDir = "scenes";
    /// One line per clip file that is missing or damaged.
    std::function<void(std::string_view)> log;
    /// True while a full-screen ad covers the screen (mutes); empty: never.
    std::function<bool()> adCovering;
    /// Mute while the window has no keyboard focus.
    bool muteWithoutFocus = true;
    /// Queue exactly each frame's share (tests); otherwise hold the queue near leadSeconds.
    bool exactTiming = false;
    double leadSeconds = 0.1;
    int sampleRate = 44100;
};

class AudioOutput : public HostPart {
public:
    /// Opens the default sound device (SDL's audio is started if it is not). nullptr with
    /// `error` when there is none.
    static std::unique_ptr<AudioOutput> open(const AudioOutputOptions& options, std::string& error);
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Mixes and queues this frame's sound (see above).
    void tick(World& world, double realSeconds) override;
    /// Holds the device (true): the queue keeps what the frames add and the device plays
    /// silence until released. A recording test queues a whole run this way, since a software
    /// renderer can draw slower than the sound plays.
    void hold(bool held);
    /// Waits (up to `maxSeconds` of real time) until the device has played what is queued.
    void drain(double maxSeconds);
    /// The mixer, for its mute inputs and counts.
    AudioMixer& mixer() { return mixer_; }

private:
    AudioOutput(const AudioOutputOptions& options, unsigned device, int rate);

    AudioOutputOptions options_;
    unsigned device_;
    AudioMixer mixer_;
    double carry_ = 0;  // the fraction of a sample frame owed to the next tick
    std::vector<float> block_;
};

}  // namespace triform
