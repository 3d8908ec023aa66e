/*
 * Ties the right side banner to the enabled state of its component, going through AdService.
 */
#include "ads/big_banner_enable.h"

#include "platform/scene/registry.h"

#include "ads/ad_service.h"

namespace triform {

// The request goes before the show, the order used by the other placements too.
void BigBannerEnable::onEnable() {
    AdService* ads = AdService::instance();
    if (!ads) return;
    ads->requestSideBanner(BannerSide::right);
    ads->showSideBanner(BannerSide::right);
}

void BigBannerEnable::onDisable() {
    if (AdService* ads = AdService::instance()) ads->hideSideBanner(BannerSide::right);
}

void BigBannerEnable::reflect(ClassBuilder<BigBannerEnable>&) {}

}  // namespace triform
