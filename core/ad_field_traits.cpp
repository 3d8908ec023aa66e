/*
 * Converts an ad size to the text "WIDTHxHEIGHT" and back, and packs that conversion with the
 * scene-file loader into the table through which size fields are loaded, read and written.
 * loadSize and setSize both rely on parseAdSize, so a size text meets the same rule in a scene
 * file and in a scenario, and both leave the field as it was when they fail.
 */
#include "core/ad_field_traits.h"

#include "platform/scene/registry.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace triform {

namespace {

// The whole text must be one number: "45px" stops before the end, "-5" parses but is not above
// zero, and an empty or overflowing text sets ec.
std::optional<int> parsePositive(std::string_view text) {
    int v = 0;
    const auto* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || v <= 0) return std::nullopt;
    return v;
}

bool loadSize(void* f, const nlohmann::json& j, LoadContext&, std::string& error) {
    auto& size = *static_cast<AdSize*>(f);
    // The type tests come first because get throws on a value of the wrong type; the cap makes the
    // later get<int> fit.
    if (j.is_array() && j.size() == 2 && j[0].is_number_integer() && j[1].is_number_integer() &&
        j[0].get<long long>() > 0 && j[1].get<long long>() > 0 && j[0].get<long long>() <= 100000 &&
        j[1].get<long long>() <= 100000) {
        size = {j[0].get<int>(), j[1].get<int>()};
        return true;
    }
    if (j.is_string()) {
        if (auto parsed = parseAdSize(j.get<std::string>())) {
            size = *parsed;
            return true;
        }
    }
    error = "expected an ad size like \"400x45\" or [400, 45], found " + detail::describeJson(j);
    return false;
}

bool getSize(const void* f, Value& out) {
    out = adSizeText(*static_cast<const AdSize*>(f));
    return true;
}

bool setSize(void* f, const Value& v, std::string& error) {
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto parsed = parseAdSize(*s)) {
            *static_cast<AdSize*>(f) = *parsed;
            return true;
        }
    }
    error = "expected an ad size like 400x45, found " + toString(v);
    return false;
}

}  // namespace

std::string adSizeText(AdSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

std::optional<AdSize> parseAdSize(std::string_view text) {
    // Splits at the first x, so "400x45x2" leaves "45x2", which parsePositive refuses.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto w = parsePositive(text.substr(0, x));
    const auto h = parsePositive(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return AdSize{*w, *h};
}

const FieldOps& FieldTraits<AdSize>::ops() {
    // Built at the first call and shared by later ones; the entries are positional.
    static const FieldOps kOps{
        FieldKind::String, "an ad size", nullptr,      loadSize,         getSize,
        setSize,           detail::one,  detail::self, detail::noObject, detail::noComponent,
        detail::noRemap};
    return kOps;
}

}  // namespace triform
