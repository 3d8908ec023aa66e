/*
 * Takes the player's consent, from the preferences or from a button, and passes it on to the ads.
 * onStart picks the path by scene index and stored answer; both buttons go through answer, which
 * stores and publishes the choice. In the first scene the paths then meet in Loading, which starts
 * AdService and moves on.
 */
#include "ads/user_consent_manager.h"

#include "platform/scene/registry.h"

#include "ads/ad_service.h"
#include "core/game_settings.h"
#include "core/mediation_settings.h"
#include "core/stored_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
// An unset or vanished reference is skipped, so a scene may leave out any of the panels.
void setActive(const ObjectRef& ref, bool active) {
    if (SceneObject* o = ref.get()) o->setActive(active);
}
}  // namespace

bool UserConsentManager::inFirstScene() const {
    return world().activeSceneIndex() == 0;
}

void UserConsentManager::logConsent() {
    world().log(MediationSettings::userConsent ? "userConsent true" : "userConsent false");
}

void UserConsentManager::onStart() {
    if (!inFirstScene()) {
        setActive(Background, false);
        setActive(PrivacyButton, true);
        return;
    }
    if (world().prefs().getInt(kTermsShownKey, kTermsShownDefault) != 0) {
        // The shared consent has to be set before Loading, which passes it to
        // AdService::initialize.
        MediationSettings::userConsent =
            world().prefs().getInt(kUserConsentKey, kUserConsentDefault) != 0;
        logConsent();
        Loading();
        return;
    }
    setActive(TermsPanel, true);
}

// Updates preferences, shared setting and panel together but never changes scene; the button
// handlers decide that.
void UserConsentManager::answer(bool consent) {
    PreferenceStore& prefs = world().prefs();
    prefs.setInt(kUserConsentKey, consent ? 1 : 0);
    prefs.setInt(kTermsShownKey, 1);
    MediationSettings::userConsent = consent;
    logConsent();
    setActive(TermsPanel, false);
}

void UserConsentManager::OnClickYes() {
    answer(true);
    if (inFirstScene()) Loading();
}

void UserConsentManager::OnClickNo() {
    answer(false);
    // Two waits in a row, 1 s here and 5 s in LoadNextScene, give 6 s. loading_ stays false
    // meanwhile, so a "yes" in that time loads at once.
    if (inFirstScene()) startRoutine(after(kNoDelay, &UserConsentManager::LoadNextScene));
}

void UserConsentManager::LoadNextScene() {
    startRoutine(after(kLoadNextSceneDelay, &UserConsentManager::Loading));
}

// Takes the step as a member pointer so that both delays share one coroutine.
Routine UserConsentManager::after(double seconds, void (UserConsentManager::*step)()) {
    co_await waitSeconds(seconds);
    (this->*step)();
}

void UserConsentManager::Loading() {
    if (loading_) return;
    // Set before the work and not cleared in this class, so a delayed call that arrives later
    // returns above.
    loading_ = true;
    if (AdService* ads = AdService::instance())
        ads->initialize(MediationSettings::userConsent);
    else
        world().logError("UserConsentManager: no AdService to start; the game goes on without ads");
    // Build order decides the target: from scene 0 this loads scene 1. Ads are initialized first,
    // while this scene is still active.
    world().loadSceneIndex(world().activeSceneIndex() + 1);
}

void UserConsentManager::OpenTerms() {
    setActive(TermsPanel, true);
}

void UserConsentManager::OpenPrivacyPolicy() {
    world().openUrl(GameSettings::link(GameSettings::kLinkPrivacyPolicy));
}

void UserConsentManager::reflect(ClassBuilder<UserConsentManager>& c) {
    c.field("TermsPanel", &UserConsentManager::TermsPanel)
        .field("PrivacyButton", &UserConsentManager::PrivacyButton)
        .field("Background", &UserConsentManager::Background)
        .method("OnClickYes", &UserConsentManager::OnClickYes)
        .method("OnClickNo", &UserConsentManager::OnClickNo)
        .method("Loading", &UserConsentManager::Loading)
        .method("LoadNextScene", &UserConsentManager::LoadNextScene)
        .method("OpenTerms", &UserConsentManager::OpenTerms)
        .method("OpenPrivacyPolicy", &UserConsentManager::OpenPrivacyPolicy);
}

}  // namespace triform
