/*
 * Turns the text in ClickAds into an address and hands it to the world's link opener, or logs an
 * error when no address results.
 */
#include "ads/ads_click_in_game_script.h"

#include "platform/scene/registry.h"

#include "core/game_settings.h"
#include "platform/scene/world.h"

namespace triform {

std::string AdsClickInGameScript::addressOf(const std::string& clickAds) {
    if (clickAds.starts_with("https://") || clickAds.starts_with("http://")) return clickAds;
    if (clickAds.find(':') != std::string::npos) return {};
    return GameSettings::link(clickAds);
}

void AdsClickInGameScript::OpenGameOnClick() {
    const std::string address = addressOf(ClickAds);
    if (address.empty()) {
        world().logError("AdsClickInGameScript: \"" + ClickAds +
                         "\" is neither a link of the settings nor an http(s) address");
        return;
    }
    world().openUrl(address);
}

void AdsClickInGameScript::reflect(ClassBuilder<AdsClickInGameScript>& c) {
    c.field("ClickAds", &AdsClickInGameScript::ClickAds)
        .method("OpenGameOnClick", &AdsClickInGameScript::OpenGameOnClick);
}

}  // namespace triform
