#include "menu/href_manager.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/rich_text.h"

namespace triform {

void HrefManager::onEnable() {
    if (subscribedTo_) return;
    if (RichText* label = object().getComponent<RichText>()) {
        label->linkClicked.add<&HrefManager::OnHrefClick>(this);
        subscribedTo_ = label;
    }
}

void HrefManager::onDisable() {
    if (RichText* label = subscribedTo_.get())
        label->linkClicked.remove<&HrefManager::OnHrefClick>(this);
    subscribedTo_ = {};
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
