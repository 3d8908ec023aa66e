/*
 * Requests and shows the right side banner on enable, with no matching hide of its own.
 */
#include "ads/big_banner_menu.h"

#include "platform/scene/registry.h"

#include "ads/ad_service.h"

namespace triform {

void BigBannermenu::onEnable() {
    AdService* ads = AdService::instance();
    if (!ads) return;
    ads->requestSideBanner(BannerSide::right);
    ads->showSideBanner(BannerSide::right);
}

void BigBannermenu::reflect(ClassBuilder<BigBannermenu>&) {}

}  // namespace triform
