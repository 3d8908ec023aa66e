/*
 * Forwards from one scene to the next as soon as the component starts, checking the name first so
 * that no request goes out without a target.
 */
#include "menu/splash_video.h"

#include "platform/scene/registry.h"

#include "platform/scene/world.h"

namespace triform {

void SplashVideo::onStart() {
    if (sceneToLoad.empty()) {
        world().logError("SplashVideo on " + object().name() + ": no scene to load");
        return;
    }
    world().loadScene(sceneToLoad);
    world().log("Loading..." + sceneToLoad);
}

void SplashVideo::reflect(ClassBuilder<SplashVideo>& c) {
    c.field("sceneToLoad", &SplashVideo::sceneToLoad);
}

}  // namespace triform
