#pragma once
// rateUs: the rate dialogue of the menu scene. At the menu's start a player who chose "never"
// ("RateUs" = 1) no longer sees the rate button; otherwise the dialogue opens by itself when the
// stored "Level" (default 1; nothing writes it) is a multiple of 3. Each button plays the
// dialogue's own click first. Choosing never takes effect from the next menu visit on.

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class rateUs : public Component {
public:
    /// The main menu's rate button.
    ObjectRef RateUsButton;
    /// The rate dialogue (the menu controller's RateusDialoge).
    ObjectRef RateUsDialogue;
    Ref<AudioSource> ButtonClick;

    /// Closes the dialogue if it is up, then opens the game's store page ("ownStorePage").
    void RateUsClicked();
    /// Closes the dialogue.
    void NotNowClicked();
    /// Closes the dialogue and stores 1 under "RateUs".
    void NeverClicked();

    void onStart() override;
    static void reflect(ClassBuilder<rateUs>& c);
};

}  // namespace triform
