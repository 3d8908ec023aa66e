#pragma once
// HrefManager: opens the named hyperlinks of the rich-text label on its own object. A click on a
// link logs "Click on the " and the name, then opens the address of the first entry of
// `hyperLinkDetails` with exactly that name (case-sensitive); an unknown name opens nothing.
//
// Decisions of ours (a change from a handler subscribed only once at start):
// - The handler follows the component: added when it is enabled (its first start included),
//   removed when it is disabled. A label inside a panel keeps working after the panel has been
//   closed and opened again, instead of going dead for the rest of the menu visit.

#include <string>
#include <vector>

#include "menu/hyper_link_details.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class HrefManager : public Component {
public:
    /// The known links, set in the scene.
    std::vector<HyperLinkDetails> hyperLinkDetails;

    /// The label reported a click on the link `hrefName`.
    void OnHrefClick(const std::string& hrefName);

    void onEnable() override;
    static void reflect(ClassBuilder<HrefManager>& c);
};

}  // namespace triform
