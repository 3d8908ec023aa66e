#pragma once
// Engine time. Game time advances by frame duration x time scale; real time by frame duration.

#include <cstdint>

namespace triform {

class Time {
public:
    /// Seconds of game time since the world began (the fixed-step time inside a physics step).
    double time() const { return inPhysicsStep_ ? physicsTime_ : gameTime_; }
    /// Seconds of real time since the world began.
    double realtime() const { return realTime_; }
    /// Seconds of game time this frame (the fixed step inside a physics step).
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Seconds of real time this frame.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale() const { return timeScale_; }
    /// 0 freezes game time and physics; negative values count as 0.
    void setTimeScale(float s) { timeScale_ = s > 0 ? s : 0; }
    /// Seconds of game time per physics step (0.02 by default).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 1e-4f ? s : 1e-4f; }
    /// Frames begun since the world began (the first frame is 1).
    std::uint64_t frameCount() const { return frameCount_; }
    /// The frame rate the host should aim for (-1: the platform's default).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// True while physics-step callbacks and the simulation run.
    bool inPhysicsStep() const { return inPhysicsStep_; }

private:
    friend class World;
    double gameTime_ = 0, realTime_ = 0, physicsTime_ = 0, physicsOwed_ = 0;
    float deltaTime_ = 0, unscaledDeltaTime_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
    std::uint64_t frameCount_ = 0;
    int targetFrameRate_ = -1;
    bool inPhysicsStep_ = false;
};

}  // namespace triform
