#pragma once
// SplashVideo: the start-up scene's forwarder. When it starts it requests the scene named by
// `sceneToLoad` (at once, not asynchronously) and logs "Loading..." followed by the name.
//
// Decisions of ours:
// - An empty `sceneToLoad` loads nothing; it is logged as an error naming the object, since a
//   start-up scene that forwards nowhere leaves the player on a blank screen.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class SplashVideo : public Component {
public:
    /// Name of the scene to load next.
    std::string sceneToLoad;

    void onStart() override;
    static void reflect(ClassBuilder<SplashVideo>& c);
};

}  // namespace triform
