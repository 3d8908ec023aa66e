#pragma once
// BigBannerdisable: swaps the right side banner for the left one (the strip at the bottom-left)
// while its panel is open: the right one is always hidden first. No fields; the scene attaches it
// to a panel and the engine calls it as the panel opens and closes. Without a live AdService it
// does nothing.

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class BigBannerdisable : public Component {
public:
    /// The panel opens: hides the right side banner, requests and shows the left one.
    void onEnable() override;
    /// The panel closes: hides the left side banner.
    void onDisable() override;
    static void reflect(ClassBuilder<BigBannerdisable>& c);
};

}  // namespace triform
