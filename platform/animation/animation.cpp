/*
 * Samples keyframed clips onto a tree of scene objects. play() picks a clip, resets the clock and
 * writes the first pose; onUpdate() then advances the clock and hands the time to apply(), which
 * looks up each track's object afresh and interpolates its keys. The pointer to the playing clip
 * doubles as the playing flag, so clearing it in stop() is what ends playback. apply() and
 * reportMissingTracks() dereference that pointer and may run only while it is set.
 */
#include "platform/animation/animation.h"

#include <cmath>
#include <string_view>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

namespace {

// Lets a clip end on the intended frame when its summed time falls short of the length by rounding
// alone; without it the clip would run one frame more.
constexpr double kEndSlack = 1e-5;  // see AudioSource: float frame steps summed in double

Quat slerp(Quat a, Quat b, float u) {
    float d = a.dot(b);
    if (d < 0) {  // q and -q are the same rotation: take the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches 0 and the division below would break down,
    // so they are blended linearly and normalised. This also keeps a dot product rounded to just
    // above 1 away from acos.
    if (d > 0.9995f) {
        const Quat q{a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u,
                     a.w + (b.w - a.w) * u};
        return q.normalized();
    }
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    const float wa = std::sin((1 - u) * theta) / s;
    const float wb = std::sin(u * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

/// The object at `path` ("A/B") below `root`, by direct children's names; "" is `root` itself.
SceneObject* below(SceneObject& root, std::string_view path) {
    SceneObject* at = &root;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        // The last step has no slash, so the rest becomes empty and ends the loop: "Arm/Left"
        // gives "Arm", then "Left".
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty steps are ignored, so "/Arm//Left" finds the same object as "Arm/Left".
        if (step.empty()) continue;
        SceneObject* next = nullptr;
        // Among children sharing a name, the first one is taken.
        for (SceneObject* c : at->children())
            if (c->name() == step) {
                next = c;
                break;
            }
        at = next;
    }
    return at;
}

void applyTrack(const AnimationClip::Track& track, Transform& target, double t) {
    const auto& keys = track.keys;
    if (keys.empty()) return;
    // After this test there are at least two keys, which the search below relies on.
    if (t <= keys.front().time || keys.size() == 1) {
        target.setLocalPosition(keys.front().position);
        target.setLocalRotation(Quat::euler(keys.front().euler));
        return;
    }
    if (t >= keys.back().time) {
        target.setLocalPosition(keys.back().position);
        target.setLocalRotation(Quat::euler(keys.back().euler));
        return;
    }
    // Finds the last key at or before t while keeping i + 1 in range. With keys at 0, 1, 1 and 2
    // and t = 1, i ends at 2, so the later of two keys sharing a time wins and the pose jumps
    // there.
    std::size_t i = 0;
    while (i + 2 < keys.size() && keys[i + 1].time <= t) ++i;
    const AnimationClip::Key& a = keys[i];
    const AnimationClip::Key& b = keys[i + 1];
    const double span = b.time - a.time;
    const float u = span > 0 ? static_cast<float>((t - a.time) / span) : 1.0f;
    target.setLocalPosition(a.position + (b.position - a.position) * u);
    target.setLocalRotation(slerp(Quat::euler(a.euler), Quat::euler(b.euler), u));
}

}  // namespace

// The copy shares the clip assets but leaves the playback members at their defaults.
Animation::Animation(const Animation& other)
    : Component(other), clips(other.clips), playAutomatically(other.playAutomatically) {}

const AnimationClip* Animation::find(const std::string& name) const {
    for (const auto& c : clips)
        if (c && c->name == name) return c.get();
    return nullptr;
}

bool Animation::play(const std::string& name) {
    for (const auto& c : clips) {
        if (!c || c->name != name) continue;
        // Shared ownership keeps the clip alive while it plays, even if `clips` changes meanwhile.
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
    // If the update comes later in the same frame as play(), advancing now would skip past the
    // first pose before it was shown.
    if (!playing_ || world().time().frameCount() == playFrame_) return;
    time_ += world().time().deltaTime();
    if (time_ + kEndSlack >= playing_->length) {
        // Samples at the exact length, not at the overshot time, and must come before stop(),
        // which clears the clip apply() reads.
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
    for (const auto& track : playing_->tracks)
        if (SceneObject* target = below(object(), track.path))
            applyTrack(track, target->transform(), t);
}

void Animation::reportMissingTracks() {
    for (const auto& track : playing_->tracks)
        if (!below(object(), track.path))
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
