#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

Animator::Animator(const Animator& other)
    : Component(other), parameters(other.parameters), states(other.states), speed(other.speed) {}

bool Animator::getBool(const std::string& name) {
    for (const auto& [n, v] : values_)
        if (n == name) return v;
    for (const auto& p : parameters)
        if (p.name == name) return p.value;
    return false;
}

void Animator::setBool(const std::string& name, bool value) {
    for (auto& [n, v] : values_)
        if (n == name) {
            v = value;
            return;
        }
    values_.emplace_back(name, value);
}

bool Animator::hasParameter(const std::string& name) {
    for (const auto& [n, v] : values_)
        if (n == name) return true;
    for (const auto& p : parameters)
        if (p.name == name) return true;
    return false;
}

std::string Animator::stateClip() {
    if (current_ < 0) return {};
    const auto& clip = states[static_cast<std::size_t>(current_)].clip;
    return clip ? clip->name : std::string();
}

float Animator::stateTime() {
    return current_ < 0 ? 0.0f : static_cast<float>(time_);
}

void Animator::onStart() {
    // Room for every state's tracks now, so that entering a state later allocates nothing; and
    // one line for each track that moves nothing.
    std::size_t most = 0;
    for (const AnimatorState& s : states) {
        if (!s.clip) continue;
        most = std::max(most, s.clip->tracks.size());
        for (const auto& track : s.clip->tracks)
            if (!objectBelow(object(), track.path))
                world().logError("Animator on " + object().path() + ": clip \"" + s.clip->name +
                                 "\" has a track for \"" + track.path +
                                 "\", which is no object below it");
    }
    from_.reserve(most);
}

void Animator::onEnable() {
    current_ = -1;  // enter the fitting state anew, blending from wherever the pose is
}

int Animator::choose() {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!states[i].clip) continue;
        bool holds = true;
        for (const std::string& p : states[i].when) holds = holds && getBool(p);
        if (holds) return static_cast<int>(i);
    }
    return -1;
}

void Animator::enter(int state) {
    current_ = state;
    time_ = 0;
    faded_ = 0;
    from_.clear();
    if (state < 0) return;
    for (const auto& track : states[static_cast<std::size_t>(state)].clip->tracks) {
        ClipPose pose;
        if (SceneObject* o = objectBelow(object(), track.path))
            pose = {o->transform().localPosition(), o->transform().localRotation()};
        from_.push_back(pose);
    }
}

void Animator::onLateUpdate() {
    if (states.empty()) return;
    const int chosen = choose();
    if (chosen != current_) {
        enter(chosen);
    } else if (current_ >= 0) {
        const double dt = world().time().deltaTime();
        const AnimatorState& s = states[static_cast<std::size_t>(current_)];
        const double length = s.clip->length;
        faded_ += dt;
        time_ += dt * speed;
        if (s.loop && length > 0)
            time_ = std::fmod(time_, length);
        else
            time_ = std::min(time_, length);
    }
    if (current_ >= 0) apply();
}

void Animator::apply() {
    const AnimatorState& s = states[static_cast<std::size_t>(current_)];
    const float u = s.fade > 0 ? static_cast<float>(std::min(1.0, faded_ / s.fade)) : 1.0f;
    const auto& tracks = s.clip->tracks;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        SceneObject* target = objectBelow(object(), tracks[i].path);
        ClipPose pose;
        if (!target || !sampleTrack(tracks[i], time_, pose)) continue;
        if (u < 1 && i < from_.size()) {
            const ClipPose& a = from_[i];
            pose.position = a.position + (pose.position - a.position) * u;
            pose.rotation = slerp(a.rotation, pose.rotation, u);
        }
        target->transform().setLocalPosition(pose.position);
        target->transform().setLocalRotation(pose.rotation);
    }
}

void Animator::reflect(ClassBuilder<Animator>& c) {
    c.field("parameters", &Animator::parameters)
        .field("states", &Animator::states)
        .field("speed", &Animator::speed)
        .range(0, kMaxSpeed)
        .method("getBool", &Animator::getBool)
        .method("setTrue", &Animator::setTrue)
        .method("setFalse", &Animator::setFalse)
        .method("hasParameter", &Animator::hasParameter)
        .method("stateClip", &Animator::stateClip)
        .method("stateTime", &Animator::stateTime);
}

}  // namespace triform
