#pragma once
// aboutUsScript: the about panel's link buttons. Each plays the panel's own click, then opens
// one address from the settings file (scenes/settings.json, "links"):
//   facebookButtonClicked "facebookShare", twitterButtonClicked "twitterShare" (its share text
//   is part of that address), gPlusButtonClicked "gPlusShare", moreButtonClicked
//   "developerPage", PrivacyPolicyButtonClicked "privacyPolicy", Rate_ButtonClicked
//   "ownStorePage", youtubeButtonClicked "videoChannel".
//
// Decisions of ours:
// - The video-channel button opens the maker's video channel, the settings link
//   "videoChannel", where the game's trailers are; a build whose settings carry no such link
//   only plays the click.

#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class aboutUsScript : public Component {
public:
    /// The click its buttons play.
    Ref<AudioSource> ButtonClick;

    /// The settings link the video-channel button opens.
    static constexpr std::string_view kLinkVideoChannel = "videoChannel";

    void facebookButtonClicked();
    void twitterButtonClicked();
    void gPlusButtonClicked();
    void moreButtonClicked();
    void PrivacyPolicyButtonClicked();
    void Rate_ButtonClicked();
    void youtubeButtonClicked();

    static void reflect(ClassBuilder<aboutUsScript>& c);

private:
    void clickAndOpen(std::string_view link);
};

}  // namespace triform
