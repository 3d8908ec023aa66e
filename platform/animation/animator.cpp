/*
 * Poses objects from the clip of whichever state fits the current boolean parameters. onStart()
 * caches key rotations and turns parameter names into indices; each onLateUpdate() then runs
 * choose(), followed by enter() on a change of state or a clock step otherwise, and finally
 * apply(). Setters only write values_, so a change shows at the next late update. The caches are
 * indexed by state and track, and targets_ and from_ by the current clip's tracks, so these orders
 * must stay in step.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

Animator::Animator(const Animator& other)
    : Component(other), parameters(other.parameters), states(other.states), speed(other.speed) {}

bool Animator::getBool(const std::string& name) {
    // Live values come first; the declared list answers only for names that have not been set or
    // bound yet.
    for (const Value& v : values_)
        if (v.name == name) return v.value;
    for (const auto& p : parameters)
        if (p.name == name) return p.value;
    return false;
}

void Animator::setBool(const std::string& name, bool value) {
    for (Value& v : values_)
        if (v.name == name) {
            v.value = value;
            // The entry may exist only because a state asks for the name; setting it makes it
            // count for hasParameter().
            v.named = true;
            return;
        }
    // Entries are appended and not removed, so the indices held in when_ stay valid as the list
    // grows.
    values_.push_back({name, value, true});
}

bool Animator::hasParameter(const std::string& name) {
    for (const Value& v : values_)
        if (v.name == name && v.named) return true;
    for (const auto& p : parameters)
        if (p.name == name) return true;
    return false;
}

void Animator::bindParameters() {
    when_.assign(states.size(), {});
    for (std::size_t i = 0; i < states.size(); ++i)
        for (const std::string& p : states[i].when) {
            std::size_t at = 0;
            while (at < values_.size() && values_[at].name != p) ++at;
            // Seeds the entry from the declared value; a name set before binding is already in the
            // list and keeps its set value. States share entries: with an empty list, ["Walk"] and
            // ["Walk", "Run"] bind to {0} and {0, 1}.
            if (at == values_.size()) values_.push_back({p, getBool(p), hasParameter(p)});
            when_[i].push_back(at);
        }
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
    // Room for every state's tracks now, so that entering a state later allocates nothing; each
    // key's rotation once; and one line for each track that moves nothing.
    std::size_t most = 0;
    rotations_.clear();
    firstKey_.assign(states.size(), {});
    still_.assign(states.size(), {});
    for (std::size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        // A state without a clip keeps its empty rows, so later states still match their index.
        if (!s.clip) continue;
        most = std::max(most, s.clip->tracks.size());
        for (const auto& track : s.clip->tracks) {
            // Offsets run on across tracks and states: tracks of 3 and 2 keys in the first state
            // begin at 0 and 3, and the next state's first track at 5.
            firstKey_[i].push_back(rotations_.size());
            still_[i].push_back(trackIsStill(track));
            for (const auto& key : track.keys) rotations_.push_back(Quat::euler(key.euler));
            if (!objectBelow(object(), track.path))
                world().logError("Animator on " + object().path() + ": clip \"" + s.clip->name +
                                 "\" has a track for \"" + track.path +
                                 "\", which is no object below it");
        }
    }
    targets_.reserve(most);
    from_.reserve(most);
    bindParameters();
}

void Animator::onEnable() {
    current_ = -1;  // enter the fitting state anew, blending from wherever the pose is
}

int Animator::choose() {
    bool bound = when_.size() == states.size();
    for (std::size_t i = 0; bound && i < states.size(); ++i)
        bound = when_[i].size() == states[i].when.size();
    if (!bound) bindParameters();  // states given after the start
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (!states[i].clip) continue;
        // Starts true, so a state that names no parameters fits.
        bool holds = true;
        for (const std::size_t p : when_[i]) holds = holds && values_[p].value;
        if (holds) return static_cast<int>(i);
    }
    return -1;
}

void Animator::enter(int state) {
    current_ = state;
    time_ = 0;
    faded_ = 0;
    // Both flags belong to the state being left; kept, they would make apply() skip still tracks
    // or the whole new clip.
    settled_ = held_ = false;
    targets_.clear();
    from_.clear();
    if (state < 0) return;
    // The clip needs no null check because choose() passes over states without one.
    for (const auto& track : states[static_cast<std::size_t>(state)].clip->tracks) {
        ClipPose pose;
        SceneObject* o = objectBelow(object(), track.path);
        if (o) pose = {o->transform().localPosition(), o->transform().localRotation()};
        // A missing object still takes a slot, which keeps targets_ and from_ aligned with the
        // clip's tracks.
        targets_.emplace_back(o);
        from_.push_back(pose);
    }
}

void Animator::onLateUpdate() {
    if (states.empty()) return;
    const int chosen = choose();
    // The frame that enters a state adds no time: with a fade the entry pose stays, and with a
    // fade of 0 the clip's first pose is written at once.
    if (chosen != current_) {
        enter(chosen);
    } else if (current_ >= 0) {
        const double dt = world().time().deltaTime();
        const AnimatorState& s = states[static_cast<std::size_t>(current_)];
        const double length = s.clip->length;
        // The blend ignores speed: at speed 2 a 0.05 s frame moves the clip by 0.1 s but the blend
        // by 0.05 s, a quarter of a 0.2 s fade.
        faded_ += dt;
        time_ += dt * speed;
        // Wrapping keeps the remainder, so 1.03 in a 1-second clip becomes 0.03. A looping clip of
        // length 0 takes the other branch, since fmod by 0 gives NaN.
        if (s.loop && length > 0)
            time_ = std::fmod(time_, length);
        else
            time_ = std::min(time_, length);
    }
    if (current_ >= 0) apply();
}

void Animator::apply() {
    const auto state = static_cast<std::size_t>(current_);
    const AnimatorState& s = states[state];
    const auto& tracks = s.clip->tracks;
    const bool ended = !s.loop && time_ >= s.clip->length;
    if (held_) return;  // its last pose stands
    const float u = s.fade > 0 ? static_cast<float>(std::min(1.0, faded_ / s.fade)) : 1.0f;
    // Started before the states were read (no onStart yet): each sample works out its angles.
    const bool known = state < firstKey_.size() && firstKey_[state].size() == tracks.size();
    const std::size_t* firstKey = known ? firstKey_[state].data() : nullptr;
    const char* still = known ? still_[state].data() : nullptr;
    const std::size_t count = std::min(tracks.size(), targets_.size());
    for (std::size_t i = 0; i < count; ++i) {
        // settled_ is still false in the frame where the blend first reaches 1, so a still track
        // gets its full pose written once before being skipped.
        if (settled_ && still && still[i]) continue;
        SceneObject* target = targets_[i].get();
        if (!target) continue;
        ClipPose pose;
        const Quat* rotations = firstKey ? &rotations_[firstKey[i]] : nullptr;
        if (!sampleTrack(tracks[i], time_, pose, rotations, false)) continue;
        if (u < 1) {
            const ClipPose& a = from_[i];
            pose.position = a.position + (pose.position - a.position) * u;
            pose.rotation = nlerp(a.rotation, pose.rotation, u);
        }
        // Only what changed, in one write: a leg that swings keeps its place, and each write
        // tells the object's children.
        Transform& t = target->transform();
        const bool moved = !(t.localPosition() == pose.position);
        const bool turned = !(t.localRotation() == pose.rotation);
        if (moved && turned)
            t.setLocalPose(pose.position, pose.rotation);
        else if (moved)
            t.setLocalPosition(pose.position);
        else if (turned)
            t.setLocalRotation(pose.rotation);
    }
    // Set after the loop, once the unblended pose is written. A clip that ends before its fade
    // does is therefore not held until the blend completes.
    if (u >= 1) {
        settled_ = true;
        held_ = ended;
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
