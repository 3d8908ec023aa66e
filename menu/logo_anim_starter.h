#pragma once
// LogoAnimStarter: starts the menu controller's logo routine LogoAnim the first time its object
// (the main menu panel) starts; from then on the routine restarts itself. The controller never
// starts the first run itself, so the logos stay still in a scene without a starter.

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class Menus_Script_Handler;

class LogoAnimStarter : public Component {
public:
    /// The controller whose LogoAnim to start; empty: Menus_Script_Handler::instance.
    Ref<Menus_Script_Handler> menu;

    void onStart() override;
    static void reflect(ClassBuilder<LogoAnimStarter>& c);
};

}  // namespace triform
