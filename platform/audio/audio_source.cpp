/*
 * Keeps a source's playback clock and the play count by which the mixer notices a new start.
 * play(), pause() and stop() change the state; onUpdate() advances the position by frame time x
 * pitch and stops or wraps it at the length the clip asset declares, without touching audio data.
 * Enabling may start a play, and disabling stops it.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
// Frame durations are floats summed in double; this keeps a 1 s clip at 60 fps from running a
// frame long because sixty float steps add up to 0.99999.
constexpr double kEndSlack = 1e-5;
}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      pitch(other.pitch) {}

void AudioSource::play() {
    if (!clip || !isActiveAndEnabled()) return;
    if (!paused_) position_ = 0;
    playing_ = true;
    paused_ = false;
    ++playCount_;
    playFrame_ = world().time().frameCount();
}

void AudioSource::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
}

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    position_ = 0;
}

void AudioSource::setVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
}

// Both onUpdate() and the mixer take the pitch from here, so the clock and the sound run at the
// same speed. An infinite pitch also counts as 1.
float AudioSource::effectivePitch() const {
    if (!std::isfinite(pitch)) return 1.0f;
    return std::clamp(pitch, 0.05f, 4.0f);
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onUpdate() {
    // An update that comes after play() in the same frame must not count time from before the
    // sound began.
    if (!playing_ || world().time().frameCount() == playFrame_) return;
    if (!clip) {
        stop();
        return;
    }
    position_ += static_cast<double>(world().time().deltaTime()) * effectivePitch();
    const double length = clip->length;
    if (position_ + kEndSlack < length) return;
    if (!loop) {
        stop();
    } else {
        // The slack is added before the wrap and taken off after it: 2.5 s into a 2 s clip gives
        // 0.5. At 1.999995 the result would be slightly negative, so max() makes it 0. A zero
        // length is kept away from fmod, which would return NaN.
        position_ =
            length > 0 ? std::max(0.0, std::fmod(position_ + kEndSlack, length) - kEndSlack) : 0.0;
    }
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::reflect(ClassBuilder<AudioSource>& c) {
    c.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("pitch", &AudioSource::pitch)
        .method("play", &AudioSource::play)
        .method("pause", &AudioSource::pause)
        .method("stop", &AudioSource::stop)
        .method("setVolume", &AudioSource::setVolume)
        .method("isPlaying", &AudioSource::isPlaying)
        .method("isPaused", &AudioSource::isPaused)
        .method("playCount", &AudioSource::playCount)
        .method("time", &AudioSource::time);
}

}  // namespace triform
