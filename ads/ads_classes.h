#pragma once
// Registration of the ads folder's classes (the ad service) and of its reset.

namespace triform {

/// Registers AdService (with the BannerSide names) and its reset with Registry::global();
/// later calls do nothing.
void registerAdsClasses();

}  // namespace triform
