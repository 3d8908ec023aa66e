#pragma once
// A state-machine animator, headless: its enabled flag (the component's) says whether it runs,
// and it holds boolean parameters by name. The scene declares the parameters with their
// starting values; setBool on a name it did not declare adds that name.
//
// States: each names a clip (an animation-clip asset) and the parameters that must all be true
// for it (AnimatorState). After each frame's updates the animator takes the first state in the
// list whose parameters hold, so the order sets what wins: a list ending with a state of no
// parameters always has one. Entering a state starts its clip from 0 and blends from the pose
// the objects had into the clip's over the state's `fade` seconds (linear for positions, the
// short way round for rotations, as between keys: a normalised straight blend, within a degree
// of the arc for keys up to 60 degrees apart); then the clip plays on game time times `speed`,
// round and round when the state loops, else up to its last pose, which holds. Only the objects the
// clip has tracks for move, so the clips of one animator should name the same parts. A track whose
// path finds no object below this one is skipped.
// - At time scale 0 (or speed 0) the pose stands still; parameters set meanwhile still choose
//   the state, which starts once time runs.
// - Disabling the component (or hiding its object) leaves the pose where it is; once enabled
//   again it enters its state anew, blending from there.
// - An animator without states only holds its parameters.
//
// The states are read when the animator starts (each key's rotation is worked out then, once,
// and each state's parameters are looked up by name then, so choosing compares no names);
// changing them afterwards is not supported. A track whose keys are all alike is written until
// its state has blended in, then left alone, as is a clip that does not loop once it has ended.
// A part whose sampled pose equals what it holds is not written; position and rotation are
// written in one change.
//
// The parts are posed whether or not the object is in a camera's view. Enemies are the many
// animators, and in a fight most of them are around the player and in view: a test against the
// drawn view skipped fewer than one frame in ten of 64 enemies chasing the car, and cost more
// than the posing it saved, so there is no culling.
//
// A copy (World::instantiate) starts again from the declared values and no state.
// Queries are non-const because the class registry binds only non-const methods.

#include <string>
#include <utility>
#include <vector>

#include "platform/animation/animator_parameter.h"
#include "platform/animation/animator_state.h"
#include "platform/animation/clip_pose.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

class Animator : public Component {
public:
    static constexpr float kMaxSpeed = 10.0f;

    Animator() = default;
    Animator(const Animator& other);

    /// The parameters as declared in the scene, with their values at load.
    std::vector<AnimatorParameter> parameters;
    /// The states, first fitting one wins.
    std::vector<AnimatorState> states;
    /// How fast the clips play: 1 is their own pace (0 to kMaxSpeed).
    float speed = 1.0f;

    /// The parameter's current value; false for a name never declared nor set.
    bool getBool(const std::string& name);
    /// Sets a parameter, adding it when undeclared.
    void setBool(const std::string& name, bool value);
    /// setBool(name, true) / setBool(name, false): what bindings and scenarios call, as the
    /// registry binds methods of one argument at most.
    void setTrue(const std::string& name) { setBool(name, true); }
    void setFalse(const std::string& name) { setBool(name, false); }
    /// The parameter is declared or was set.
    bool hasParameter(const std::string& name);
    /// The clip of the state being played; "" when none (no states, or not yet run).
    std::string stateClip();
    /// Seconds of clip time into that state (within the clip's length when it loops).
    float stateTime();

    void onStart() override;
    void onEnable() override;
    void onLateUpdate() override;

    static void reflect(ClassBuilder<Animator>& c);

private:
    /// A parameter by name: declared ones and those named by a state are put here when the
    /// states are bound, so that choosing a state compares no names.
    struct Value {
        std::string name;
        bool value = false;
        bool named = false;  // declared or set (a name only a state asks for is not)
    };
    /// Index of the first state whose parameters all hold, or -1.
    int choose();
    /// Looks up once which values each state's parameters are (again when the states changed).
    void bindParameters();
    void enter(int state);
    void apply();

    std::vector<Value> values_;
    std::vector<std::vector<std::size_t>> when_;  // state by state: its parameters in values_
    int current_ = -1;
    double time_ = 0;       // clip time into the current state
    double faded_ = 0;      // game seconds since entering it
    bool settled_ = false;  // the current state's pose has been written with its blend done
    bool held_ = false;     // ... and it does not loop and has reached its end

    // Worked out at start: every key's rotation, state by state and track by track in order
    // (firstKey_[s][k] is where track k of state s begins), and which tracks stand still.
    std::vector<Quat> rotations_;
    std::vector<std::vector<std::size_t>> firstKey_;
    std::vector<std::vector<char>> still_;
    // For the current state, track by track: its object, and its pose on entering.
    std::vector<ObjectRef> targets_;
    std::vector<ClipPose> from_;
};

}  // namespace triform
