/*
 * Ties the left side banner to the enabled state of its component, going through AdService.
 */
#include "ads/small_banner_enable.h"

#include "platform/scene/registry.h"

#include "ads/ad_service.h"

namespace triform {

// Unlike BigBannerdisable, this leaves the right banner alone, so both sides can be requested
// together.
void smallBannerEnable::onEnable() {
    AdService* ads = AdService::instance();
    if (!ads) return;
    ads->requestSideBanner(BannerSide::left);
    ads->showSideBanner(BannerSide::left);
}

void smallBannerEnable::onDisable() {
    if (AdService* ads = AdService::instance()) ads->hideSideBanner(BannerSide::left);
}

void smallBannerEnable::reflect(ClassBuilder<smallBannerEnable>&) {}

}  // namespace triform
