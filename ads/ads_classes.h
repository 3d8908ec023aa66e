#pragma once
// Registration of the ads folder's classes (ad service, ad manager, placements, consent and
// remote switch) and of their resets.

namespace triform {

/// Registers the ads classes (AdService with the BannerSide names) and their resets with
/// Registry::global(); later calls do nothing.
void registerAdsClasses();

}  // namespace triform
