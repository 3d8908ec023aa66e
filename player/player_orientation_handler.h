#pragma once
// PlayerOrientationHandler: watches the roll of the vehicle it sits on and fails the level once
// the vehicle has been upside down for 300 frames. Every frame, z := the object's local Euler z
// angle (roll, 0 to 360); while 90 < z < 270 (exactly 90 and 270 do not count) it counts one
// frame. The count is not reset when the vehicle rights itself, so 300 upside-down frames in
// all fail the level, not 300 in a row; and frames, not seconds (5 s at 60 frames a second).
// At 300: gameFail := true, raises Overturned (the level manager answers it by raising
// GamePlayManager::LevelFail), num := 0. Once failed it never counts or fails again for this
// scene load.
//
// Decisions of ours:
// - No frame counts while the game is paused (time scale 0): a car left on its roof behind the
//   pause dialogue failed the level there, and resume then woke a level that had ended.
// - An angle read back from a rotation carries float error (a roll set to exactly 90 can read
//   90.000008), so a roll within kBoundSlack of 90 or 270 counts as on the bound: not counted.

#include <cstdint>

#include "platform/scene/reflect_fwd.h"

namespace triform {

class PlayerOrientationHandler : public Component {
public:
    /// The watched object: the one carrying this component (set at start).
    ObjectRef player;
    /// Frames counted upside down.
    std::int32_t num = 0;
    /// The roll read in the latest frame, degrees.
    float zAxis = 0.0f;
    /// Set when this component has failed the level.
    bool gameFail = false;

    /// Counted frames that fail the level.
    static constexpr std::int32_t kUpsideDownFrames = 300;
    /// Degrees around 90 and 270 taken as the bound itself.
    static constexpr float kBoundSlack = 0.001f;

    void onStart() override;
    void onUpdate() override;

    /// Raised when a watched vehicle has been upside down too long; the level manager fails the
    /// level on it (the player folder does not reach into the level folder).
    static Event<void()> Overturned;

    static void reflect(ClassBuilder<PlayerOrientationHandler>& c);
};

}  // namespace triform
