#pragma once
// Small steps every menu screen takes: show or hide a panel, play a click, fire the interstitial
// pair, open a link named in the settings file. Each does nothing when its target is not set.

#include <string>
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/scene/handle.h"

namespace triform {

class World;
class soundManagerGamePlay;

namespace menu {

/// Sets the object's own active flag (nothing for an empty handle).
void setShown(const ObjectRef& object, bool shown);
/// The object's own active flag; false for an empty handle.
bool isShown(const ObjectRef& object);
/// The sound-cue player's button click.
void click(const Ref<soundManagerGamePlay>& sounds);
/// Plays a panel's own click source at the volume the scene gave it.
void playSource(const Ref<AudioSource>& source);
/// AdService requestInterstitial followed at once by showInterstitial, both with `unitId`.
void interstitial(const std::string& unitId);
/// Opens the address of the settings link `name`; nothing for a name with no address.
void openLink(World& world, std::string_view name);

}  // namespace menu
}  // namespace triform
