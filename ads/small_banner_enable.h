#pragma once
// smallBannerEnable: the left side banner (the strip at the bottom-left) while its panel is open.
// No fields; the scene attaches it to a panel and the engine calls it as the panel opens and
// closes. Without a live AdService it does nothing.

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class smallBannerEnable : public Component {
public:
    /// The panel opens: requests and shows the left side banner.
    void onEnable() override;
    /// The panel closes: hides the left side banner.
    void onDisable() override;
    static void reflect(ClassBuilder<smallBannerEnable>& c);
};

}  // namespace triform
