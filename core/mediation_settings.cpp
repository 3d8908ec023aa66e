/*
 * Holds the storage of the shared ad settings and fills it with the built-in values. The variables
 * are defined bare, then a single reset assigns them, run once by the initialiser of a constant
 * placed after them. Calling the same reset later undoes whatever was loaded over the values. The
 * registry is given the address of each static rather than a copy.
 */
#include "core/mediation_settings.h"

#include "platform/scene/registry.h"

#include "core/ad_field_traits.h"

namespace triform {

// Defined empty here and given their values by resetToInitial below, so that the values are
// written once.
std::string MediationSettings::applicationId;
// Static storage is zeroed first, so until the reset has run a position is simply the enumerator
// with value zero.
AdPosition MediationSettings::bannerPosition;
AdSize MediationSettings::bannerSize;
AdPosition MediationSettings::BigbannerPosition;
AdSize MediationSettings::bigBannerSize;
std::string MediationSettings::bannerAdUnitId;
std::string MediationSettings::interOnModeSelection;
std::string MediationSettings::interOnSelectionAdUnitId;
std::string MediationSettings::interOnPauseAdUnitId;
std::string MediationSettings::rewardedAdUnitId;
std::string MediationSettings::ExtraBigbannerLeftAdUnitId;
std::string MediationSettings::ExtraBigbannerRightAdUnitId;
AdPosition MediationSettings::ExtraBannerPositionLeft;
AdPosition MediationSettings::ExtraBannerPositionright;
AdSize MediationSettings::ExtraBigBannerSize;
AdSize MediationSettings::ExtraBigBannerSizeSmall;
AdSize MediationSettings::BannerGamePlay;
bool MediationSettings::userConsent;

// Assigns every static of the class. A field added to the class needs a line here too, or it would
// keep its old value across a reset.
void MediationSettings::resetToInitial() {
    applicationId = kBuiltinApplicationId;
    bannerPosition = AdPosition::TopLeft;
    bannerSize = {400, 45};
    BigbannerPosition = AdPosition::BottomLeft;
    bigBannerSize = {80, 50};
    bannerAdUnitId = kBuiltinBannerAdUnitId;
    interOnModeSelection = kBuiltinInterOnModeSelection;
    interOnSelectionAdUnitId = kBuiltinInterOnSelectionAdUnitId;
    // Cleared explicitly because it has no built-in constant; otherwise text set during the run
    // would survive a reset.
    interOnPauseAdUnitId.clear();
    rewardedAdUnitId = kBuiltinRewardedAdUnitId;
    ExtraBigbannerLeftAdUnitId = kBuiltinExtraBigbannerLeftAdUnitId;
    ExtraBigbannerRightAdUnitId = kBuiltinExtraBigbannerRightAdUnitId;
    ExtraBannerPositionLeft = AdPosition::BottomLeft;
    ExtraBannerPositionright = AdPosition::BottomRight;
    ExtraBigBannerSize = {340, 40};
    ExtraBigBannerSizeSmall = {250, 250};
    BannerGamePlay = {300, 50};
    // A reset also drops the answer held in memory, so it has to be set again before personalised
    // ads can be requested.
    userConsent = false;
}

namespace {
// Runs after the definitions above (same file, so in order), before main.
[[maybe_unused]] const bool kSettingsInitialised = [] {
    // Initialisers in other source files have no fixed order relative to this one, so only code
    // that runs from main onwards can count on these values.
    MediationSettings::resetToInitial();
    return true;
}();
}  // namespace

void MediationSettings::reflect(ClassBuilder<MediationSettings>& c) {
    c.staticField("applicationId", &applicationId)
        .staticField("bannerPosition", &bannerPosition)
        .staticField("bannerSize", &bannerSize)
        .staticField("BigbannerPosition", &BigbannerPosition)
        .staticField("bigBannerSize", &bigBannerSize)
        .staticField("bannerAdUnitId", &bannerAdUnitId)
        .staticField("interOnModeSelection", &interOnModeSelection)
        .staticField("interOnSelectionAdUnitId", &interOnSelectionAdUnitId)
        .staticField("interOnPauseAdUnitId", &interOnPauseAdUnitId)
        .staticField("rewardedAdUnitId", &rewardedAdUnitId)
        .staticField("ExtraBigbannerLeftAdUnitId", &ExtraBigbannerLeftAdUnitId)
        .staticField("ExtraBigbannerRightAdUnitId", &ExtraBigbannerRightAdUnitId)
        .staticField("ExtraBannerPositionLeft", &ExtraBannerPositionLeft)
        .staticField("ExtraBannerPositionright", &ExtraBannerPositionright)
        .staticField("ExtraBigBannerSize", &ExtraBigBannerSize)
        .staticField("ExtraBigBannerSizeSmall", &ExtraBigBannerSizeSmall)
        .staticField("BannerGamePlay", &BannerGamePlay)
        .staticField("userConsent", &userConsent);
}

}  // namespace triform
