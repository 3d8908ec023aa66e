/*
 * Plays the traffic-jam cue once per vehicle entering the zone, however many tagged parts the
 * vehicle has. Enter and leave both map a body to its vehicle and adjust that vehicle's count in
 * inside_. The cue sounds when an entry is created, and the entry goes when its count falls to
 * zero.
 */
#include "level/play_traffic_jam.h"

#include <algorithm>

#include "audio/sound_manager_game_play.h"
#include "core/game_constatns.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace triform {

namespace {
// The vehicle a body belongs to: its topmost ancestor tagged "Player", or the body itself.
SceneObject& vehicleOf(SceneObject& body) {
    SceneObject* vehicle = &body;
    // Climbs to the root without stopping at the first match, so the topmost tagged ancestor wins.
    for (SceneObject* o = body.parent(); o; o = o->parent())
        if (o->compareTag("Player")) vehicle = o;
    return *vehicle;
}

bool counts(const SceneObject& body) {
    return body.compareTag("Car") || body.compareTag("Player");
}
}  // namespace

void PlayTrafficJam::onTriggerEnter(SceneObject& other) {
    if (GameConstatns::currentLevelNumber != 3 || !counts(other)) return;
    // A vehicle destroyed inside never left: forget it.
    std::erase_if(inside_, [](const auto& entry) { return !entry.first.get(); });
    const ObjectRef vehicle(&vehicleOf(other));
    const auto it = std::find_if(inside_.begin(), inside_.end(),
                                 [&](const auto& entry) { return entry.first == vehicle; });
    if (it != inside_.end()) {
        ++it->second;  // another part of a vehicle already inside
        return;
    }
    inside_.emplace_back(vehicle, 1);
    if (soundManagerGamePlay* s = soundManagerGamePlayhandler.get()) s->TrafficJamSound();
}

void PlayTrafficJam::onTriggerLeave(SceneObject& other) {
    // Uses the same tag test as entering, but no level test, so parts counted earlier are still
    // taken off.
    if (!counts(other)) return;
    const ObjectRef vehicle(&vehicleOf(other));
    const auto it = std::find_if(inside_.begin(), inside_.end(),
                                 [&](const auto& entry) { return entry.first == vehicle; });
    // A car body and its roof sensor count 1, then 2; as they leave, 1, then 0, which removes the
    // entry and lets the next arrival sound again. A body without an entry is ignored.
    if (it != inside_.end() && --it->second <= 0) inside_.erase(it);
}

void PlayTrafficJam::onDisable() {
    inside_.clear();
}

void PlayTrafficJam::reflect(ClassBuilder<PlayTrafficJam>& c) {
    c.field("soundManagerGamePlayhandler", &PlayTrafficJam::soundManagerGamePlayhandler);
}

}  // namespace triform
