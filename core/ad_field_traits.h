#pragma once
// Lets the ad network's size and position types be registered fields, so scenarios can read
// `MediationSettings.bannerSize` and `MediationSettings.ExtraBannerPositionLeft` by name.
//
// An ad size reads and writes as the text "WIDTHxHEIGHT" ("400x45"); a scene file may also give
// it as [width, height]. It is a text-valued field; do not use it as a method argument.
// A position reads and writes as "top-left", "top", "top-right", "left", "center", "right",
// "bottom-left", "bottom" or "bottom-right".

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/scene/reflect_fwd.h"
#include "platform/services/ad_network.h"

namespace triform {

template <>
struct EnumNames<AdPosition> {
    static constexpr std::pair<const char*, AdPosition> values[] = {
        {"top-left", AdPosition::TopLeft},        {"top", AdPosition::Top},
        {"top-right", AdPosition::TopRight},      {"left", AdPosition::Left},
        {"center", AdPosition::Center},           {"right", AdPosition::Right},
        {"bottom-left", AdPosition::BottomLeft},  {"bottom", AdPosition::Bottom},
        {"bottom-right", AdPosition::BottomRight}};
};

/// "400x45" for a size of 400 by 45.
std::string adSizeText(AdSize size);
/// Parses "WIDTHxHEIGHT" with positive whole numbers; nullopt for anything else.
std::optional<AdSize> parseAdSize(std::string_view text);

template <>
struct FieldTraits<AdSize> {
    static const FieldOps& ops();
};

}  // namespace triform
