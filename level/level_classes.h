#pragma once
// The level-play classes, registered with the class registry under the names scene files and
// scenarios use: GamePlayManager, LandingDust, Enemy, RayCast, the goal triggers
// (changeControl, destinationScript), the small level components (ActivateNextStop,
// PlayTrafficJam, LevelThree, Traiffichandler, DummyTextureSet, SelfDestroy) and the end and
// pause dialogues (LevelCompleteScript, PauseScript).

namespace triform {

/// Registers the level-play classes and the reset of their shared values with
/// Registry::global(). Calling it again changes nothing.
void registerLevelClasses();

}  // namespace triform
