/*
 * Gives the menu's logo animation its first push, using the assigned controller or else the shared
 * one.
 */
#include "menu/logo_anim_starter.h"

#include "platform/scene/registry.h"

#include "menu/menus_script_handler.h"

namespace triform {

void LogoAnimStarter::onStart() {
    // The fallback needs a controller that has already woken, as its onWake fills instance.
    Menus_Script_Handler* m = menu ? menu.get() : Menus_Script_Handler::instance.get();
    if (m) m->StartLogoAnim();
}

void LogoAnimStarter::reflect(ClassBuilder<LogoAnimStarter>& c) {
    c.field("menu", &LogoAnimStarter::menu);
}

}  // namespace triform
