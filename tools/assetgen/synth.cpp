/*
 * Sounds are built by adding voices, sample by sample, into a buffer of floats. A voice turns its
 * start time into a sample index, shapes a wave or noise with a decay, and passes the results to
 * add, which wraps or drops them by the buffer's mode. Nothing clips while voices pile up, so
 * normalize belongs after the last of them. The noise generator is shared by the voices of a
 * buffer, so changing their order or length changes the noise later ones receive.
 */
#include "tools/assetgen/synth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kTau = 6.283185307179586;

// Softens the jump of a square or saw wave at its edges so high notes do not alias into
// whistles (the usual polynomial band-limited step).
double blep(double t, double dt) {
    // Here t is the phase, 0 to 1, and dt the phase step of one sample. The correction runs from
    // -1 to 0 just after the wrap and from 0 to 1 just before it; with dt 0.01, phase 0.005 gives
    // -0.25.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double oscillator(Wave w, double phase, double dt, float noiseValue) {
    switch (w) {
        case Wave::Sine:
            return std::sin(kTau * phase);
        case Wave::Square: {
            double v = phase < 0.5 ? 1.0 : -1.0;
            // The square jumps up at phase 0 and down at 0.5, hence the second, opposite
            // correction half a cycle away. At phase 0 the sum is 1 - 1 = 0, midway through the
            // jump.
            v += blep(phase, dt);
            v -= blep(std::fmod(phase + 0.5, 1.0), dt);
            return v * 0.7;
        }
        case Wave::Saw:
            return (2.0 * phase - 1.0 - blep(phase, dt)) * 0.7;
        case Wave::Triangle:
            return 1.0 - 4.0 * std::fabs(phase - 0.5);
        case Wave::Noise:
            return noiseValue;
    }
    return 0.0;
}

float envelope(const Instrument& ins, double t, double hold) {
    double level;
    if (t < ins.attack) {
        level = t / ins.attack;
    } else if (t < ins.attack + ins.decay) {
        level = 1.0 - (1.0 - ins.sustain) * (t - ins.attack) / ins.decay;
    } else {
        level = ins.sustain;
    }
    // Release scales the running level instead of replacing it: with sustain 0.6 and release 0.1,
    // 0.05 s after the hold gives 0.3. The floor on release avoids a division by zero.
    if (t > hold) {
        const double r = (t - hold) / std::max(1e-4f, ins.release);
        level *= std::max(0.0, 1.0 - r);
    }
    return static_cast<float>(level);
}

}  // namespace

double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

Buffer::Buffer(int rate, double seconds, bool wrap)
    : rate_(rate), wrap_(wrap), samples_(static_cast<std::size_t>(std::lround(seconds * rate))) {}

void Buffer::add(long long index, float v) {
    const auto n = static_cast<long long>(samples_.size());
    if (n == 0) return;
    if (wrap_) {
        index %= n;
        // The remainder keeps the sign of a negative index: -1 in 100 samples stays -1 and must
        // become 99.
        if (index < 0) index += n;
    } else if (index < 0 || index >= n) {
        return;
    }
    samples_[static_cast<std::size_t>(index)] += v;
}

float Buffer::noise() {
    seed_ = seed_ * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly and map to -1 up to just below 1.
    return static_cast<float>(seed_ >> 8) / 8388608.0f - 1.0f;
}

void Buffer::note(const Instrument& ins, double start, double hold, double hz, float velocity) {
    const double length = hold + ins.release;
    const auto first = static_cast<long long>(std::lround(start * rate_));
    const auto count = static_cast<long long>(length * rate_);
    double phase = 0, phase2 = 0.25, low = 0;
    for (long long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        double semis = ins.glide * (t / length);
        if (ins.vibratoDepth > 0) semis += ins.vibratoDepth * std::sin(kTau * ins.vibratoHz * t);
        const double f = hz * std::pow(2.0, semis / 12.0);
        const double dt = f / rate_;
        // Drawn for tonal waves too, so a note advances the seed by its sample count whatever its
        // wave.
        const float n = noise();
        double v = oscillator(ins.wave, phase, dt, n);
        if (ins.detune != 0) {
            const double dt2 = dt * std::pow(2.0, ins.detune / 12.0);
            v = 0.6 * v + 0.6 * oscillator(ins.wave, phase2, dt2, n);
            phase2 = std::fmod(phase2 + dt2, 1.0);
        }
        low += ins.brightness * (v - low);
        // Phase is accumulated, not computed from t, so vibrato and glide bend the pitch without
        // jumps in the wave.
        phase = std::fmod(phase + dt, 1.0);
        add(first + i, static_cast<float>(low * envelope(ins, t, hold) * ins.gain * velocity));
    }
}

void Buffer::sweep(const Instrument& ins, double start, double length, double hz0, double hz1) {
    Instrument bent = ins;
    bent.glide = static_cast<float>(12.0 * std::log2(hz1 / hz0));
    // The glide runs over hold + release; spread it over the requested length instead.
    const double hold = std::max(0.0, length - ins.release);
    // This factor is 1 unless length is shorter than release. With length 0.1 and release 0.2 it
    // is 2, so hz1 is reached at 0.1 s of a 0.2 s note. Length must not be zero.
    bent.glide *= static_cast<float>((hold + ins.release) / length);
    note(bent, start, hold, hz0);
}

void Buffer::kick(double start, float gain) {
    const auto first = static_cast<long long>(std::lround(start * rate_));
    const int count = rate_ * 3 / 10;
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        // Pitch drops from 155 Hz towards 45 Hz and is near 50 Hz after 0.1 s.
        const double f = 45.0 + 110.0 * std::exp(-t * 30.0);
        phase += f / rate_;
        add(first + i, static_cast<float>(std::sin(kTau * phase) * std::exp(-t * 9.0) * gain));
    }
}

void Buffer::snare(double start, float gain) {
    const auto first = static_cast<long long>(std::lround(start * rate_));
    const int count = rate_ / 5;
    double low = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        const double n = noise();
        // Subtracting this running average from the noise leaves its high part.
        low += 0.5 * (n - low);
        const double tone = std::sin(kTau * 185.0 * t) * std::exp(-t * 25.0);
        add(first + i,
            static_cast<float>(((n - low) * 0.8 * std::exp(-t * 18.0) + tone * 0.5) * gain));
    }
}

void Buffer::hat(double start, float gain) {
    const auto first = static_cast<long long>(std::lround(start * rate_));
    const int count = rate_ / 25;
    double low = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate_;
        const double n = noise();
        low += 0.3 * (n - low);
        add(first + i, static_cast<float>((n - low) * std::exp(-t * 90.0) * gain));
    }
}

// Samples are copied one for one without resampling, so both buffers need the same rate.
void Buffer::mix(const Buffer& other, double start, float gain) {
    const auto first = static_cast<long long>(std::lround(start * rate_));
    for (std::size_t i = 0; i < other.size(); ++i)
        add(first + static_cast<long long>(i), other.samples_[i] * gain);
}

void Buffer::normalize(float peak) {
    float most = 0;
    for (float s : samples_) most = std::max(most, std::fabs(s));
    // Silence would otherwise divide by zero.
    if (most <= 0) return;
    for (float& s : samples_) s *= peak / most;
}

// Works backwards from the last sample, which becomes exactly 0; a four-sample fade scales by
// 0.75, 0.5, 0.25, 0. Longer requests are cut to the buffer's length.
void Buffer::fadeOut(double seconds) {
    const auto n = static_cast<long long>(samples_.size());
    const auto count = std::min(n, static_cast<long long>(seconds * rate_));
    for (long long i = 0; i < count; ++i)
        samples_[static_cast<std::size_t>(n - 1 - i)] *= static_cast<float>(i) / count;
}

}  // namespace assetgen
