#pragma once
// A sound player on a scene object. Headless: it keeps the state a host mixes from (clip,
// volume, loop, playing / paused, position) and counts its plays for tests.
//
// Rules:
// - Position advances by game time x pitch in the frame update, starting with the frame after
//   play(); it stands still while paused, at time scale 0, and while the source is disabled.
// - A non-looping source stops by itself once its clip's length has passed; a looping one
//   wraps around and plays until stopped.
// - play() on a playing source restarts it; on a paused one resumes from the paused position.
//   Every play() that starts sound counts, restarts included.
// - A source that is disabled, on an inactive object, or without a clip does not play; such a
//   play() is not counted.
// - playOnAwake plays each time the source becomes enabled; disabling stops it.
// - A copy (World::instantiate) takes the fields, not the playback state or the count.
//
// Queries are non-const because the class registry binds only non-const methods.

#include <cstdint>
#include <memory>

#include "platform/scene/assets.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class AudioSource : public Component {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    /// The sound; shared with the scene that declared it. Empty: nothing to play.
    std::shared_ptr<const AudioClip> clip;
    /// Loudness, 0 to 1 (the host multiplies it by the world's listener volume).
    float volume = 1.0f;
    /// Wraps around at the clip's end instead of stopping.
    bool loop = false;
    /// Plays each time the source becomes enabled (scene load included).
    bool playOnAwake = true;
    /// Playback speed and pitch together: 2 plays an octave up in half the time. Values are
    /// taken from 0.05 to 4 (a scene value outside is clamped where it is used).
    float pitch = 1.0f;

    /// Starts (or restarts) from 0, or resumes when paused. Counts as a play when it plays.
    void play();
    /// Holds the position; play() resumes. Nothing when not playing.
    void pause();
    /// Stops and rewinds to 0 (paused state cleared).
    void stop();
    /// Sets the volume, clamped to 0..1.
    void setVolume(float v);
    /// The pitch in use: `pitch` clamped to 0.05..4 (a non-number counts as 1).
    float effectivePitch() const;
    /// Sound is running (not paused, not stopped).
    bool isPlaying() { return playing_; }
    /// Paused with a position kept.
    bool isPaused() { return paused_; }
    /// Plays since the source was made (scene load), restarts and resumes included.
    int playCount() { return playCount_; }
    /// Seconds into the clip.
    float time() { return static_cast<float>(position_); }

    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

    static void reflect(ClassBuilder<AudioSource>& c);

private:
    bool playing_ = false;
    bool paused_ = false;
    int playCount_ = 0;
    double position_ = 0;          // seconds into the clip
    std::uint64_t playFrame_ = 0;  // frame of the last play(); it does not advance then
};

}  // namespace triform
