/*
 * Puts the texture of the stored robot skin on a material each time the object is enabled.
 */
#include "level/dummy_texture_set.h"

#include "core/stored_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

void DummyTextureSet::onEnable() {
    startRoutine(dressNextFrame());
}

Routine DummyTextureSet::dressNextFrame() {
    co_await waitSeconds(0);
    // Read after the wait, so a skin stored in the meantime is the one used.
    const int skin = world().prefs().getInt(kSelectedRobotKey, kSelectedRobotDefault);
    // A skin outside the list, such as 5 with five textures, leaves the material unchanged.
    if (!dummyMat || skin < 0 || static_cast<std::size_t>(skin) >= robotTextures.size()) co_return;
    dummyMat->mainTexture = robotTextures[static_cast<std::size_t>(skin)];
}

void DummyTextureSet::reflect(ClassBuilder<DummyTextureSet>& c) {
    c.field("dummyMat", &DummyTextureSet::dummyMat)
        .field("robotTextures", &DummyTextureSet::robotTextures);
}

}  // namespace triform
