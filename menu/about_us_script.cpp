/*
 * Turns each link button into the same two steps, the panel's click and then the opening of a
 * named settings link. The handlers differ only in the link name they pass, so a change to the
 * shared step reaches every button.
 */
#include "menu/about_us_script.h"

#include "platform/scene/registry.h"

#include "core/game_settings.h"
#include "menu/menu_actions.h"

namespace triform {

void aboutUsScript::clickAndOpen(std::string_view link) {
    // The click comes first and does not depend on the link: a name with no address still gives
    // the sound, and a missing source still lets the link open.
    menu::playSource(ButtonClick);
    menu::openLink(world(), link);
}

void aboutUsScript::facebookButtonClicked() {
    clickAndOpen(GameSettings::kLinkFacebookShare);
}
void aboutUsScript::twitterButtonClicked() {
    clickAndOpen(GameSettings::kLinkTwitterShare);
}
void aboutUsScript::gPlusButtonClicked() {
    clickAndOpen(GameSettings::kLinkGPlusShare);
}
void aboutUsScript::moreButtonClicked() {
    clickAndOpen(GameSettings::kLinkDeveloperPage);
}
void aboutUsScript::PrivacyPolicyButtonClicked() {
    clickAndOpen(GameSettings::kLinkPrivacyPolicy);
}
void aboutUsScript::Rate_ButtonClicked() {
    clickAndOpen(GameSettings::kLinkOwnStorePage);
}
void aboutUsScript::youtubeButtonClicked() {
    // This name is a constant of the class itself; the other handlers take theirs from
    // GameSettings.
    clickAndOpen(kLinkVideoChannel);
}

void aboutUsScript::reflect(ClassBuilder<aboutUsScript>& c) {
    using A = aboutUsScript;
    c.field("ButtonClick", &A::ButtonClick)
        .method("facebookButtonClicked", &A::facebookButtonClicked)
        .method("twitterButtonClicked", &A::twitterButtonClicked)
        .method("gPlusButtonClicked", &A::gPlusButtonClicked)
        .method("moreButtonClicked", &A::moreButtonClicked)
        .method("PrivacyPolicyButtonClicked", &A::PrivacyPolicyButtonClicked)
        .method("Rate_ButtonClicked", &A::Rate_ButtonClicked)
        .method("youtubeButtonClicked", &A::youtubeButtonClicked);
}

}  // namespace triform
