/*
 * Searches the world's listeners backwards, so the last enabled one wins and nullptr means none is
 * enabled.
 */
#include "platform/audio/audio_listener.h"

#include "platform/scene/world.h"

namespace triform {

AudioListener* AudioListener::current(const World& world) {
    const auto listeners = world.componentsOf<AudioListener>(true);
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        if ((*it)->enabled()) return *it;
    return nullptr;
}

}  // namespace triform
