#pragma once
// Plays keyframed clips (AnimationClip) on a scene object and its descendants, one clip at a
// time, driven by game time.
//
// Rules:
// - play(name) (re)starts a clip from 0 and applies its first pose at once; from the next
//   frame on, each frame update advances it by the frame's game time and writes the sampled
//   local positions and rotations (linear between position keys, shortest-arc between
//   rotation keys). Before a track's first key its first key holds, after the last its last.
// - Once the time reaches the clip's length, the pose at the length is applied and the clip
//   stops.
// - At time scale 0 a clip stands still (and keeps playing).
// - Disabling the component (or hiding its object) stops the clip where it is. A play() while
//   disabled is kept and runs once the component is enabled again.
// - playAutomatically plays the first clip each time the component becomes enabled.
// - A track whose path names no object below this one is skipped; play() logs it once.
// - A copy (World::instantiate) takes the fields, not the playback state.
//
// Queries are non-const because the class registry binds only non-const methods.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/assets.h"
#include "platform/scene/component.h"

namespace triform {

template <class T>
class ClassBuilder;

class Animation : public Component {
public:
    Animation() = default;
    Animation(const Animation& other);

    /// The clips this component can play, looked up by their asset name.
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    /// Plays the first clip each time the component becomes enabled.
    bool playAutomatically = false;

    /// (Re)starts the named clip from 0; false (and nothing changes) when it is not in `clips`.
    bool play(const std::string& name);
    /// Stops the playing clip, leaving the pose where it is.
    void stop();
    /// Some clip is playing.
    bool isPlaying();
    /// The named clip is the one playing.
    bool isPlaying(const std::string& name);
    /// Length in seconds of the named clip; 0 when it is not in `clips`.
    float length(const std::string& name);
    /// Name of the playing clip; "" when none.
    std::string playingClip();
    /// Seconds of game time into the playing clip; 0 when none.
    float time();

    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

    static void reflect(ClassBuilder<Animation>& c);

private:
    const AnimationClip* find(const std::string& name) const;
    /// Writes the pose of the playing clip at `t` seconds.
    void apply(double t);
    /// Logs each track of the playing clip whose path finds no object.
    void reportMissingTracks();

    std::shared_ptr<const AnimationClip> playing_;
    double time_ = 0;
    std::uint64_t playFrame_ = 0;  // frame of the last play(); it does not advance then
};

}  // namespace triform
