/*
 * Decides at the menu's start whether the rate button is hidden or the rate dialogue opens, and
 * handles the dialogue's buttons. The value under kRateUsKey links the two: NeverClicked stores it
 * and a later onStart reads it. The other two handlers store nothing, so the dialogue can open
 * again at a later start.
 */
#include "menu/rate_us.h"

#include "platform/scene/registry.h"

#include "core/game_settings.h"
#include "core/stored_keys.h"
#include "menu/menu_actions.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
constexpr int kNeverAsk = 1;
constexpr int kRateEvery = 3;
}  // namespace

void rateUs::onStart() {
    const int rated = world().prefs().getInt(kRateUsKey, kRateUsDefault);
    if (rated == kNeverAsk) {
        menu::setShown(RateUsButton, false);
        return;
    }
    // Level 1 leaves 1 and opens nothing; levels 3 and 6 leave 0 and open the dialogue, as would a
    // stored 0.
    if (rated == 0 && world().prefs().getInt(kLevelKey, kLevelDefault) % kRateEvery == 0)
        menu::setShown(RateUsDialogue, true);
}

void rateUs::RateUsClicked() {
    menu::playSource(ButtonClick);
    if (menu::isShown(RateUsDialogue)) menu::setShown(RateUsDialogue, false);
    menu::openLink(world(), GameSettings::kLinkOwnStorePage);
}

void rateUs::NotNowClicked() {
    menu::playSource(ButtonClick);
    menu::setShown(RateUsDialogue, false);
}

void rateUs::NeverClicked() {
    menu::playSource(ButtonClick);
    menu::setShown(RateUsDialogue, false);
    world().prefs().setInt(kRateUsKey, kNeverAsk);
}

void rateUs::reflect(ClassBuilder<rateUs>& c) {
    c.field("RateUsButton", &rateUs::RateUsButton)
        .field("RateUsDialogue", &rateUs::RateUsDialogue)
        .field("ButtonClick", &rateUs::ButtonClick)
        .method("RateUsClicked", &rateUs::RateUsClicked)
        .method("NotNowClicked", &rateUs::NotNowClicked)
        .method("NeverClicked", &rateUs::NeverClicked);
}

}  // namespace triform
