#pragma once
// The engine's built-in components and asset kinds, registered with the class registry under
// the names scene files and scenarios use:
//   components  AudioSource, AudioListener, Animation, Animator, MeshRenderer, LineRenderer,
//               ParticleSystem, Atmosphere, Camera, RectTransform, Text, Image, Button, Slider, RichText
//   assets      "texture", "material", "audio-clip", "animation-clip" (see asset_parsers.h)

namespace triform {

/// Registers every built-in component and asset kind with Registry::global(). Call before
/// loading a scene; calling it again changes nothing.
void registerEngineClasses();

}  // namespace triform
