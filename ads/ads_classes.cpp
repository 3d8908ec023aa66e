/*
 * Ties each ads component type to the name string the registry knows it by, and hands over the two
 * static functions that reset shared ad state. It is all done in one function, against the
 * process-wide registry.
 */
#include "ads/ads_classes.h"

#include "ads/ad_service.h"
#include "ads/admob_manger.h"
#include "ads/ads_click_in_game_script.h"
#include "ads/big_banner_disable.h"
#include "ads/big_banner_enable.h"
#include "ads/big_banner_menu.h"
#include "ads/in_game_ads_script.h"
#include "ads/remote_config_switch.h"
#include "ads/small_banner_enable.h"
#include "ads/user_consent_manager.h"
#include "ads/video_not_ready_notice.h"
#include "platform/scene/registry.h"

namespace triform {

void registerAdsClasses() {
    // A function-local static is initialised once, so a repeat call adds no second entry or reset.
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<AdService>("AdService");
        r.add<AdmobManger>("AdmobManger");
        r.add<BigBannerEnable>("BigBannerEnable");
        r.add<BigBannerdisable>("BigBannerdisable");
        r.add<BigBannermenu>("BigBannermenu");
        r.add<smallBannerEnable>("smallBannerEnable");
        r.add<InGameAdsScript>("InGameAdsScript");
        r.add<AdsClickInGameScript>("AdsClickInGameScript");
        r.add<UserConsentManager>("UserConsentManager");
        r.add<RemoteConfigSwitch>("RemoteConfigSwitch");
        r.add<VideoNotReadyNotice>("VideoNotReadyNotice");
        // Only handed over here; they are for Registry::resetShared(), which GameApp's constructor
        // calls.
        r.addReset(AdService::resetShared);
        r.addReset(AdmobManger::resetShared);
        return true;
    }();
    (void)once;
}

}  // namespace triform
