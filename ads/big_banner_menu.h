#pragma once
// BigBannermenu: shows the right side banner when its panel opens and leaves it on screen when
// the panel closes (a later hideSideBanner right, from another placement, takes it away).
// No fields; the scene attaches it to a panel and the engine calls it as the panel opens and
// closes. Without a live AdService it does nothing.

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class BigBannermenu : public Component {
public:
    /// The panel opens: requests and shows the right side banner.
    void onEnable() override;

    static void reflect(ClassBuilder<BigBannermenu>& c);
};

}  // namespace triform
