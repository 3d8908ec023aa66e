#pragma once
// BigBannerEnable: the right side banner (the square at the bottom-right) while its panel is open.
// No fields; the scene attaches it to a panel and the engine calls it as the panel opens and
// closes. Without a live AdService it does nothing.

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class BigBannerEnable : public Component {
public:
    /// The panel opens: requests and shows the right side banner.
    void onEnable() override;
    /// The panel closes: hides the right side banner.
    void onDisable() override;
    static void reflect(ClassBuilder<BigBannerEnable>& c);
};

}  // namespace triform
