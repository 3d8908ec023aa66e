/*
 * Makes the menu components known to the global registry by name and adds one reset function that
 * returns their shared state to its start.
 */
#include "menu/menu_classes.h"

#include "menu/about_us_script.h"
#include "menu/href_manager.h"
#include "menu/loading_blink.h"
#include "menu/logo_anim_starter.h"
#include "menu/menus_script_handler.h"
#include "menu/number_culture.h"
#include "menu/rate_us.h"
#include "menu/robot_selection.h"
#include "menu/scene_button.h"
#include "menu/splash_video.h"
#include "platform/scene/registry.h"

namespace triform {

namespace {
// These statics outlive a single object, so a class here that gains shared state needs its reset
// added too.
void resetMenuShared() {
    Menus_Script_Handler::resetShared();
    RobotSelection::resetShared();
    NumberCulture::resetToInitial();
}
}  // namespace

void registerMenuClasses() {
    // The initializer of a local static runs once, so repeated calls register neither the classes
    // nor the reset a second time.
    static const bool once = [] {
        // The strings are the registry names of the types and must match the scene data.
        Registry& r = Registry::global();
        r.add<Menus_Script_Handler>("Menus_Script_Handler");
        r.add<RobotSelection>("RobotSelection");
        r.add<aboutUsScript>("aboutUsScript");
        r.add<rateUs>("rateUs");
        r.add<loadingBlink>("loadingBlink");
        r.add<SplashVideo>("SplashVideo");
        r.add<HrefManager>("HrefManager");
        r.add<LogoAnimStarter>("LogoAnimStarter");
        r.add<SceneButton>("SceneButton");
        r.add<NumberCulture>("NumberCulture");
        r.addReset(resetMenuShared);
        return true;
    }();
    (void)once;
}

}  // namespace triform
