/*
 * Plays the traffic-jam cue through the sound manager when a tagged body enters this trigger
 * during level 3; without a sound manager it stays silent.
 */
#include "level/play_traffic_jam.h"

#include "audio/sound_manager_game_play.h"
#include "core/game_constatns.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace triform {

void PlayTrafficJam::onTriggerEnter(SceneObject& other) {
    // The level test comes first, so in other levels no tag is compared.
    if (GameConstatns::currentLevelNumber != 3) return;
    if (!other.compareTag("Car") && !other.compareTag("Player")) return;
    if (soundManagerGamePlay* s = soundManagerGamePlayhandler.get()) s->TrafficJamSound();
}

void PlayTrafficJam::reflect(ClassBuilder<PlayTrafficJam>& c) {
    c.field("soundManagerGamePlayhandler", &PlayTrafficJam::soundManagerGamePlayhandler);
}

}  // namespace triform
