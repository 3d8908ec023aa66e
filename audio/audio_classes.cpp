/*
 * Registers the folder's three component classes under their names, plus one reset.
 */
#include "audio/audio_classes.h"

#include "audio/sound_manager.h"
#include "audio/sound_manager_game_play.h"
#include "audio/ui_handler.h"
#include "platform/scene/registry.h"

namespace triform {

void registerAudioClasses() {
    // The static's initializer runs on the first call only, so calling again cannot add the
    // classes twice.
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<soundManagerGamePlay>("soundManagerGamePlay");
        r.add<SoundManager>("SoundManager");
        r.add<UIHandler>("UIHandler");
        r.addReset(soundManagerGamePlay::resetShared);
        return true;
    }();
    (void)once;
}

}  // namespace triform
