#include "audio/audio_classes.h"

#include "audio/sound_manager_game_play.h"
#include "platform/scene/registry.h"

namespace triform {

void registerAudioClasses() {
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<soundManagerGamePlay>("soundManagerGamePlay");
        r.addReset(soundManagerGamePlay::resetShared);
        return true;
    }();
    (void)once;
}

}  // namespace triform
