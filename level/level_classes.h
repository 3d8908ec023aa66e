#pragma once
// The level-play classes, registered with the class registry under the names scene files and
// scenarios use: GamePlayManager, LandingDust, Enemy, RayCast.

namespace triform {

/// Registers the level-play classes and the reset of their shared values with
/// Registry::global(). Calling it again changes nothing.
void registerLevelClasses();

}  // namespace triform
