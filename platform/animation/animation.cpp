/*
 * Moves one clip at a time along game time and writes the sampled pose to the objects below.
 * play() selects the clip, resets the clock and writes the first pose; onUpdate() then adds frame
 * time and passes the clock to apply(), which samples track by track. The pointer playing_ doubles
 * as the on/off state: stop() clears it, while apply() and reportMissingTracks() dereference it
 * unchecked, so both need a clip set first.
 */
#include "platform/animation/animation.h"

#include "platform/animation/clip_pose.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

namespace {

// Float steps can sum to just under the length: 100 steps of 0.01f give about 0.99999998, so
// without the slack a 1-second clip would run one frame longer.
constexpr double kEndSlack = 1e-5;  // see AudioSource: float frame steps summed in double

}  // namespace

Animation::Animation(const Animation& other)
    : Component(other), clips(other.clips), playAutomatically(other.playAutomatically) {}

const AnimationClip* Animation::find(const std::string& name) const {
    for (const auto& c : clips)
        if (c && c->name == name) return c.get();
    return nullptr;
}

bool Animation::play(const std::string& name) {
    // Null entries are passed over, and of two clips sharing a name the first one plays.
    for (const auto& c : clips) {
        if (!c || c->name != name) continue;
        playing_ = c;
        time_ = 0;
        playFrame_ = world().time().frameCount();
        reportMissingTracks();
        apply(0);
        return true;
    }
    return false;
}

void Animation::stop() {
    playing_.reset();
    time_ = 0;
}

bool Animation::isPlaying() {
    return playing_ != nullptr;
}

bool Animation::isPlaying(const std::string& name) {
    return playing_ && playing_->name == name;
}

float Animation::length(const std::string& name) {
    const AnimationClip* c = find(name);
    return c ? c->length : 0.0f;
}

std::string Animation::playingClip() {
    return playing_ ? playing_->name : std::string();
}

float Animation::time() {
    return playing_ ? static_cast<float>(time_) : 0.0f;
}

void Animation::onEnable() {
    if (playAutomatically && !clips.empty() && clips.front()) play(clips.front()->name);
}

void Animation::onUpdate() {
    if (!playing_ || world().time().frameCount() == playFrame_) return;
    time_ += world().time().deltaTime();
    if (time_ + kEndSlack >= playing_->length) {
        // Samples at the length rather than at time_: a step from 0.98 to 1.03 in a 1-second clip
        // ends on the pose at 1. This has to precede stop(), which clears the playing_ that
        // apply() reads.
        apply(playing_->length);
        stop();
        return;
    }
    apply(time_);
}

void Animation::onDisable() {
    stop();
}

void Animation::apply(double t) {
    // Paths are resolved on each call, so a renamed or re-parented object is matched by its
    // present place.
    for (const auto& track : playing_->tracks)
        if (SceneObject* target = objectBelow(object(), track.path)) {
            ClipPose pose;
            if (!sampleTrack(track, t, pose)) continue;
            target->transform().setLocalPosition(pose.position);
            target->transform().setLocalRotation(pose.rotation);
        }
}

void Animation::reportMissingTracks() {
    for (const auto& track : playing_->tracks)
        if (!objectBelow(object(), track.path))
            world().logError("Animation on " + object().path() + ": clip \"" + playing_->name +
                             "\" has a track for \"" + track.path +
                             "\", which is no object below it");
}

void Animation::reflect(ClassBuilder<Animation>& c) {
    c.field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .method("play", &Animation::play)
        .method("stop", &Animation::stop)
        .method("isPlaying", static_cast<bool (Animation::*)()>(&Animation::isPlaying))
        .method("isPlayingClip",
                static_cast<bool (Animation::*)(const std::string&)>(&Animation::isPlaying))
        .method("length", &Animation::length)
        .method("playingClip", &Animation::playingClip)
        .method("time", &Animation::time);
}

}  // namespace triform
