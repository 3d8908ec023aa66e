#pragma once
// PlayTrafficJam: a traffic zone of level 3. Each time a body tagged "Car" or "Player" enters
// it while the level is 3, the traffic-jam cue plays (again from its start).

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

    static void reflect(ClassBuilder<PlayTrafficJam>& c);
};

}  // namespace triform
