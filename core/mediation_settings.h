#pragma once
// The ad settings of the whole run: the ad network's application id, the unit id of every ad
// the game asks for, the banner sizes and screen positions, and the consent answer. Every ad
// call takes its unit id from here; the ad service reads the sizes, positions, the application
// id and `userConsent`.
//
// The application id and the unit ids are settings: GameSettings::load fills them from the
// settings file at start; until then (or when the file is bad) they hold the built-in values
// below. Sizes are width x height in the ad network's units; positions are its anchors.

#include <string>

#include "platform/scene/reflect_fwd.h"
#include "platform/services/ad_network.h"

namespace triform {

class MediationSettings {
public:
    // In this order, as the ad plug-in's settings declare them.
    /// The ad network application id (setting); `initialize` starts the network with it.
    static std::string applicationId;
    static AdPosition bannerPosition;     ///< top-left; no operation uses it
    static AdSize bannerSize;             ///< 400 x 45; no operation uses it
    static AdPosition BigbannerPosition;  ///< bottom-left; no operation uses it
    static AdSize bigBannerSize;          ///< 80 x 50; no operation uses it
    /// The main menu's top banner (setting).
    static std::string bannerAdUnitId;
    /// Interstitial pairs of the level manager and main menu (setting).
    static std::string interOnModeSelection;
    /// Every other interstitial pair (setting).
    static std::string interOnSelectionAdUnitId;
    /// Empty; no operation uses it.
    static std::string interOnPauseAdUnitId;
    /// The rewarded video (setting).
    static std::string rewardedAdUnitId;
    /// The left side banner (setting).
    static std::string ExtraBigbannerLeftAdUnitId;
    /// The right side banner (setting).
    static std::string ExtraBigbannerRightAdUnitId;
    static AdPosition ExtraBannerPositionLeft;   ///< bottom-left: the left side banner
    static AdPosition ExtraBannerPositionright;  ///< bottom-right: the right side banner
    static AdSize ExtraBigBannerSize;            ///< 340 x 40: the left side banner
    static AdSize ExtraBigBannerSizeSmall;       ///< 250 x 250: the right side banner
    static AdSize BannerGamePlay;                ///< 300 x 50: the top banner
    /// True when the player agreed to personalised ads; false asks for non-personalised ads.
    static bool userConsent;

    // Built-in values of the settings, used until the settings file is read or when it is bad.
    static constexpr const char* kBuiltinApplicationId = "builtin-test-app";
    static constexpr const char* kBuiltinBannerAdUnitId = "builtin-test-banner-top";
    static constexpr const char* kBuiltinInterOnModeSelection = "builtin-test-inter-mode";
    static constexpr const char* kBuiltinInterOnSelectionAdUnitId = "builtin-test-inter-selection";
    static constexpr const char* kBuiltinRewardedAdUnitId = "builtin-test-rewarded";
    static constexpr const char* kBuiltinExtraBigbannerLeftAdUnitId = "builtin-test-banner-left";
    static constexpr const char* kBuiltinExtraBigbannerRightAdUnitId = "builtin-test-banner-right";

    /// Puts every field back to its built-in value (userConsent false).
    static void resetToInitial();
    /// Declares the static fields to the registry, in order.
    static void reflect(ClassBuilder<MediationSettings>& c);
};

}  // namespace triform
