/*
 * Loads the scene named in `sceneToLoad` when LoadScene is called; with an empty name the call
 * does nothing.
 */
#include "menu/scene_button.h"

#include "platform/scene/registry.h"

#include "platform/scene/world.h"

namespace triform {

void SceneButton::LoadScene() {
    if (!sceneToLoad.empty()) world().loadScene(sceneToLoad);
}

void SceneButton::reflect(ClassBuilder<SceneButton>& c) {
    c.field("sceneToLoad", &SceneButton::sceneToLoad).method("LoadScene", &SceneButton::LoadScene);
}

}  // namespace triform
