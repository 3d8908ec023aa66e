#pragma once
// The scenes of the game. Two are addressed by name; the first two by their place in the build
// order (scenes/build.json): the consent screen is loaded by the platform at launch and itself
// loads the scene after it, the forwarding start-up scene, which loads the scene it names.

#include <string_view>

namespace triform {

/// Build index of the consent screen's scene, loaded at launch.
inline constexpr int kConsentSceneIndex = 0;
/// Build index of the forwarding start-up scene (the consent screen loads index + 1).
inline constexpr int kStartupSceneIndex = 1;
/// The menu scene: panels, robot selection, level selection, settings.
inline constexpr std::string_view kMainMenuScene = "Main_Menu";
/// The gameplay scene that holds all ten levels; always loaded asynchronously.
inline constexpr std::string_view kGamePlayScene = "GamePlay";

}  // namespace triform
