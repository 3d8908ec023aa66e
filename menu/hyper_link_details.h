#pragma once
// HyperLinkDetails: one named link of a rich-text label, a plain record kept by HrefManager.
//
// In a scene file an entry is {"hyperlinkName": "privacy", "link": "privacyPolicy"}: the
// address is the settings link of that name (scenes/settings.json), read when the scene loads,
// so that every address the game opens is a setting. {"hyperlinkName": ..., "hyperlinkURL":
// "https://..."} gives the address itself. A scenario reads an entry as "NAME ADDRESS".

#include <string>

#include "platform/scene/reflect_fwd.h"

namespace triform {

struct HyperLinkDetails {
    /// The link's name, as written in the label's link tag.
    std::string hyperlinkName;
    /// The address to open.
    std::string hyperlinkURL;
};

template <>
struct FieldTraits<HyperLinkDetails> {
    static const FieldOps& ops();
};

}  // namespace triform
