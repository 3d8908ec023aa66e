#include "menu/href_manager.h"

#include "platform/scene/registry.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/rich_text.h"

namespace triform {

void HrefManager::onEnable() {
    // The label is on this object: it lives as long as this component's enabled time.
    if (RichText* label = object().getComponent<RichText>())
        listen(label->linkClicked, &HrefManager::OnHrefClick);
}

void HrefManager::OnHrefClick(const std::string& hrefName) {
    world().log("Click on the " + hrefName);
    for (const HyperLinkDetails& link : hyperLinkDetails) {
        if (link.hyperlinkName != hrefName) continue;
        world().openUrl(link.hyperlinkURL);
        return;
    }
}

void HrefManager::reflect(ClassBuilder<HrefManager>& c) {
    c.field("hyperLinkDetails", &HrefManager::hyperLinkDetails)
        .method("OnHrefClick", &HrefManager::OnHrefClick);
}

}  // namespace triform
