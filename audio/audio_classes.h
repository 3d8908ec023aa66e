#pragma once
// Registration of the audio folder's classes (the sound-cue player) and of its reset.

namespace triform {

/// Registers soundManagerGamePlay and its reset with Registry::global(); later calls do nothing.
void registerAudioClasses();

}  // namespace triform
