#pragma once
// UserConsentManager: the consent screen of the first scene (build index 0). It asks the
// player once per installation whether ads may be chosen from their profile, stores the
// answer ("userConsent" 1 yes / 0 no, "TermsShown" 1), keeps it in
// MediationSettings::userConsent, starts AdService with it and loads the next scene in build
// order: at once after "yes", 6 s of game time after "no" (1 s, then LoadNextScene's 5 s).
// On later runs the first scene passes straight through with the stored answer.
//
// In any other scene it only hides `Background` and shows `PrivacyButton`; an answer given
// there updates the stored answer and MediationSettings::userConsent, which every later ad
// request uses, and neither restarts AdService nor changes the scene.
//
// Log lines: "userConsent true" / "userConsent false" each time the answer is taken (from the
// store or from a button).
//
// Decisions of ours:
// - The consent panel says in plain words what "yes" and "no" mean and links the privacy
//   policy (scene data of scenes/consent.json); `OpenPrivacyPolicy` opens the settings link
//   "privacyPolicy" for that link and for the panel's privacy button.
// - The menu carries a second UserConsentManager: its `PrivacyButton` calls `OpenTerms`, which
//   shows `TermsPanel` again, so a player can change the answer as easily as they gave it.
// - Loading runs once per scene: a second call (a second tap on a button of a panel that is
//   going away) does nothing.
// - Without an AdService the next scene still loads (logged as an error).

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class UserConsentManager : public Component {
public:
    /// The consent panel with the yes and no buttons.
    ObjectRef TermsPanel;
    /// A privacy button shown in later scenes.
    ObjectRef PrivacyButton;
    /// The consent screen's background.
    ObjectRef Background;

    /// Seconds of game time from "no" to LoadNextScene, and from there to Loading.
    static constexpr double kNoDelay = 1;
    static constexpr double kLoadNextSceneDelay = 5;

    /// Asks, passes straight through with the stored answer, or (outside the first scene)
    /// shows the privacy button.
    void onStart() override;

    /// "Yes": stores consent 1, hides the panel and, in the first scene, runs Loading at once.
    void OnClickYes();
    /// "No": stores consent 0, hides the panel and, in the first scene, runs LoadNextScene 1 s
    /// later.
    void OnClickNo();
    /// Starts AdService with the answer and loads the scene after the active one.
    void Loading();
    /// Runs Loading 5 s of game time later.
    void LoadNextScene();
    /// Shows the consent panel again (the privacy button of later scenes).
    void OpenTerms();
    /// Opens the privacy policy address (settings link "privacyPolicy").
    void OpenPrivacyPolicy();

    static void reflect(ClassBuilder<UserConsentManager>& c);

private:
    void answer(bool consent);
    void logConsent();
    bool inFirstScene() const;
    Routine after(double seconds, void (UserConsentManager::*step)());

    bool loading_ = false;
};

}  // namespace triform
