#include "app/class_list.h"

#include "ads/ads_classes.h"
#include "audio/audio_classes.h"
#include "core/core_classes.h"
#include "platform/scene/world.h"

namespace triform {

void registerAllClasses() {
    registerCoreClasses();
    registerAudioClasses();
    registerAdsClasses();
}

void addEngineSystems(World&) {}

}  // namespace triform
