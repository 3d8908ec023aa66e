#include "ads/ads_classes.h"

#include "ads/ad_service.h"
#include "platform/scene/registry.h"

namespace triform {

void registerAdsClasses() {
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<AdService>("AdService");
        r.addReset(AdService::resetShared);
        return true;
    }();
    (void)once;
}

}  // namespace triform
