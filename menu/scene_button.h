#pragma once
// SceneButton: a button handler that changes scene, for screens that have no controller of
// their own (the sound settings scene and the way to it from the menu's settings panel).

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class SceneButton : public Component {
public:
    /// Name of the scene the button loads.
    std::string sceneToLoad;

    /// Requests `sceneToLoad` (at the start of the next frame); nothing when it is empty.
    void LoadScene();
    static void reflect(ClassBuilder<SceneButton>& c);
};

}  // namespace triform
