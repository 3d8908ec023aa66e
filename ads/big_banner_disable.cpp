/*
 * Drives both side banners through the shared AdService, looked up anew on each call because it
 * can be absent.
 */
#include "ads/big_banner_disable.h"

#include "platform/scene/registry.h"

#include "ads/ad_service.h"

namespace triform {

void BigBannerdisable::onEnable() {
    AdService* ads = AdService::instance();
    if (!ads) return;
    ads->hideSideBanner(BannerSide::right);
    ads->requestSideBanner(BannerSide::left);
    ads->showSideBanner(BannerSide::left);
}

// Closing doesn't bring the right banner back; another placement has to show it.
void BigBannerdisable::onDisable() {
    if (AdService* ads = AdService::instance()) ads->hideSideBanner(BannerSide::left);
}

void BigBannerdisable::reflect(ClassBuilder<BigBannerdisable>&) {}

}  // namespace triform
