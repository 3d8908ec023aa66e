/*
 * Holds the steps shared by the menu screens, each guarding against an unset target so that
 * callers need no checks of their own.
 */
#include "menu/menu_actions.h"

#include "ads/ad_service.h"
#include "audio/sound_manager_game_play.h"
#include "core/game_settings.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace triform::menu {

void setShown(const ObjectRef& object, bool shown) {
    if (SceneObject* o = object.get()) o->setActive(shown);
}

bool isShown(const ObjectRef& object) {
    const SceneObject* o = object.get();
    // Reads the object's own flag only: a shown panel under a hidden parent still counts as shown.
    return o && o->activeSelf();
}

void click(const Ref<soundManagerGamePlay>& sounds) {
    if (soundManagerGamePlay* s = sounds.get()) s->playButtonClickedSound();
}

void playSource(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.get()) s->play();
}

void interstitial(const std::string& unitId) {
    if (AdService* ads = AdService::instance()) {
        ads->requestInterstitial(unitId);
        ads->showInterstitial(unitId);
    }
}

void openLink(World& world, std::string_view name) {
    // An empty string is how the lookup reports a name without an address, and nothing is opened
    // then.
    const std::string address = GameSettings::link(name);
    if (!address.empty()) world.openUrl(address);
}

}  // namespace triform::menu
