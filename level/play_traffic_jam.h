#pragma once
// PlayTrafficJam: a traffic zone of level 3. Each time a body tagged "Car" or "Player" enters
// it while the level is 3, the traffic-jam cue plays (again from its start).
//
// Decisions of ours:
// - One entry of a vehicle plays the cue once. The player's car is tagged "Player" and carries
//   a roof sensor tagged "Car" of its own, so body and sensor each entered and the cue played
//   twice. A body counts as the topmost of its ancestors tagged "Player" (itself otherwise);
//   the cue plays when the first part of it enters, and again only once every part has left.

#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace triform {

template <class T>
class ClassBuilder;
class soundManagerGamePlay;

class PlayTrafficJam : public Component {
public:
    Ref<soundManagerGamePlay> soundManagerGamePlayhandler;

    void onTriggerEnter(SceneObject& other) override;
    void onTriggerLeave(SceneObject& other) override;
    /// A zone switched off hears no leaves: it starts empty when it comes back.
    void onDisable() override;

    static void reflect(ClassBuilder<PlayTrafficJam>& c);

private:
    /// Vehicles inside, each with the number of its parts inside.
    std::vector<std::pair<ObjectRef, int>> inside_;
};

}  // namespace triform
