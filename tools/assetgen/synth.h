#pragma once
// The game's small synthesiser: oscillators, envelopes and a noise source that write into a
// mono float buffer. Every sound of the game is built from these pieces; nothing is sampled
// from elsewhere. Deterministic: the same calls give the same samples on every machine.

#include <cstdint>
#include <vector>

namespace assetgen {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

/// An instrument: a waveform, an envelope (seconds) and a few colourings.
struct Instrument {
    Wave wave = Wave::Sine;
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.6f;  // level, 0 to 1
    float release = 0.1f;
    float gain = 0.3f;
    float vibratoHz = 0;      // pitch wobble rate
    float vibratoDepth = 0;   // semitones
    float glide = 0;          // semitones bent over the note (negative: falls)
    float brightness = 1.0f;  // one-pole low-pass: 1 leaves the wave, smaller is duller
    float detune = 0;         // a second oscillator this many semitones away (0: none)
};

/// A mono buffer of float samples at a fixed rate. Writes past the end wrap to the start
/// when `wrap` is set, so a music loop's last notes ring on into its first bar seamlessly.
class Buffer {
public:
    Buffer(int rate, double seconds, bool wrap = false);

    int rate() const { return rate_; }
    std::size_t size() const { return samples_.size(); }
    std::vector<float>& samples() { return samples_; }
    const std::vector<float>& samples() const { return samples_; }

    /// Adds one note: starts at `start` seconds, held `hold` seconds (release comes after),
    /// at `hz`, with `velocity` 0 to 1.
    void note(const Instrument& ins, double start, double hold, double hz, float velocity = 1.0f);
    /// Adds a pitch sweep from `hz0` to `hz1` (exponential) over `length` seconds.
    void sweep(const Instrument& ins, double start, double length, double hz0, double hz1);
    /// A kick drum: a falling sine thump.
    void kick(double start, float gain);
    /// A snare: a noise burst over a short tone.
    void snare(double start, float gain);
    /// A closed hi-hat: a very short bright noise tick.
    void hat(double start, float gain);
    /// Adds `other` scaled by `gain`, starting at `start` seconds.
    void mix(const Buffer& other, double start, float gain);
    /// Scales so the loudest sample is `peak` (nothing for silence).
    void normalize(float peak);
    /// Fades the last `seconds` to zero (for one-shot sounds).
    void fadeOut(double seconds);

private:
    void add(long long index, float v);
    float noise();

    int rate_;
    bool wrap_;
    std::uint32_t seed_ = 0x1234567u;
    std::vector<float> samples_;
};

/// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiHz(double note);

}  // namespace assetgen
