/*
 * Teaches the scene loader to read a hyperlink entry and to print it back as text. Loading checks
 * the JSON, resolves the address and only then writes the record, while a failure returns false
 * with a message. The function table at the end ties both operations to the type.
 */
#include "menu/hyper_link_details.h"

#include "platform/scene/registry.h"

#include <nlohmann/json.hpp>

#include "core/game_settings.h"

namespace triform {

namespace {

// The scheme must be in lower case, and a space, tab or line break anywhere rejects the address.
// Nothing after the scheme is required.
bool isWebAddress(const std::string& s) {
    return (s.starts_with("https://") || s.starts_with("http://")) &&
           s.find_first_of(" \t\r\n") == std::string::npos;
}

bool loadDetails(void* f, const nlohmann::json& j, LoadContext&, std::string& error) {
    auto& details = *static_cast<HyperLinkDetails*>(f);
    // Null for a missing key and for a value that is not a string, so {"link": 5} counts as having
    // no link.
    const auto text = [&j](const char* key) -> const nlohmann::json* {
        const auto it = j.find(key);
        return it != j.end() && it->is_string() ? &*it : nullptr;
    };
    if (!j.is_object() || !text("hyperlinkName")) {
        error = "expected {\"hyperlinkName\": \"...\", \"link\": \"SETTINGS LINK\"}, found " +
                detail::describeJson(j);
        return false;
    }
    HyperLinkDetails out{text("hyperlinkName")->get<std::string>(), {}};
    // A "link" string wins over "hyperlinkURL": if its name has no address, loading fails rather
    // than falling back to the other key.
    if (const auto* link = text("link")) {
        out.hyperlinkURL = GameSettings::link(link->get<std::string>());
        if (out.hyperlinkURL.empty()) {
            error = "no settings link named \"" + link->get<std::string>() + "\"";
            return false;
        }
    } else if (const auto* url = text("hyperlinkURL");
               url && isWebAddress(url->get<std::string>())) {
        out.hyperlinkURL = url->get<std::string>();
    } else {
        error = "the link \"" + out.hyperlinkName +
                "\" needs \"link\" (a settings link name) or \"hyperlinkURL\" (an http or https "
                "address without spaces)";
        return false;
    }
    // Reached only on success, so a rejected entry leaves the target as it was.
    details = std::move(out);
    return true;
}

bool getDetails(const void* f, Value& out) {
    const auto& d = *static_cast<const HyperLinkDetails*>(f);
    out = d.hyperlinkName + " " + d.hyperlinkURL;
    return true;
}

}  // namespace

const FieldOps& FieldTraits<HyperLinkDetails>::ops() {
    static const FieldOps kOps{FieldKind::String, "a hyperlink",       nullptr,        loadDetails,
                               getDetails,        detail::noSet,       detail::one,    detail::self,
                               detail::noObject,  detail::noComponent, detail::noRemap};
    return kOps;
}

}  // namespace triform
