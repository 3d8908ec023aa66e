#pragma once
// The recorder: a test component that appends "label:callback" to a shared list for every
// lifecycle callback it receives, and can be told to do something inside any of them. The
// label is the object's name unless one is given (for objects with several recorders).
// Rec records wake, enable, start, update, disable and destroy; FrameRec adds the physics step
// and the late update (only classes that override those hooks are walked for them).

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_object.h"

namespace triform::test {

using Log = std::vector<std::string>;

enum class Cb : std::size_t {
    Wake,
    Enable,
    Start,
    Physics,
    Update,
    Late,
    Disable,
    Destroy,
    kCount
};

class Rec : public Component {
public:
    explicit Rec(Log& log, std::string label = {}) : log_(&log), label_(std::move(label)) {}

    /// Runs `f` inside callback `cb`, after the callback's line is recorded.
    Rec& when(Cb cb, std::function<void(Rec&)> f) {
        reactions_[static_cast<std::size_t>(cb)] = std::move(f);
        return *this;
    }
    /// Appends "label:what".
    void say(const std::string& what) const { log_->push_back(label() + ":" + what); }
    std::string label() const { return label_.empty() ? object().name() : label_; }
    Log& log() const { return *log_; }

    /// Starts a routine owned by this component's object (startRoutine is protected).
    RoutineId run(Routine r) { return startRoutine(std::move(r)); }
    void stop(RoutineId id) { stopRoutine(id); }

    void onWake() override { note(Cb::Wake, "wake"); }
    void onEnable() override { note(Cb::Enable, "enable"); }
    void onStart() override { note(Cb::Start, "start"); }
    void onUpdate() override { note(Cb::Update, "update"); }
    void onDisable() override { note(Cb::Disable, "disable"); }
    void onDestroy() override { note(Cb::Destroy, "destroy"); }

protected:
    void note(Cb cb, const char* what) {
        say(what);
        // Copy first: a reaction may replace itself.
        if (auto f = reactions_[static_cast<std::size_t>(cb)]) f(*this);
    }

private:
    Log* log_;
    std::string label_;
    std::array<std::function<void(Rec&)>, static_cast<std::size_t>(Cb::kCount)> reactions_;
};

class FrameRec : public Rec {
public:
    using Rec::Rec;
    void onPhysicsStep() override { note(Cb::Physics, "physics"); }
    void onLateUpdate() override { note(Cb::Late, "late"); }
};

/// Appends its line when destroyed: put one in a routine to see when its frame goes.
struct Trace {
    Log* log;
    std::string line;
    Trace(Log& l, std::string s) : log(&l), line(std::move(s)) {}
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    ~Trace() { log->push_back(line); }
};

}  // namespace triform::test
