#pragma once
// AdsClickInGameScript: the button handler of a house-ad tile; opens the tile's link.
//
// Decisions of ours:
// - `ClickAds` names a link of the settings file (scenes/settings.json, e.g. "houseAd1"), so
//   the addresses of the promoted games are settings like every other link; an http or https
//   address written in `ClickAds` itself is opened as it stands. Anything else (an unknown
//   name, another scheme) opens nothing and is logged as an error.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class AdsClickInGameScript : public Component {
public:
    /// The link the tile opens: a settings link name or an http/https address.
    std::string ClickAds;

    /// The tile's button: opens `ClickAds` with the platform's link opener.
    void OpenGameOnClick();

    /// The address `ClickAds` stands for, or "" when it names nothing usable.
    static std::string addressOf(const std::string& clickAds);

    static void reflect(ClassBuilder<AdsClickInGameScript>& c);
};

}  // namespace triform
