/*
 * Gathers the registration calls of the engine and game folders, and the systems that step a
 * world. GameApp registers the classes before it builds its world and adds the systems once the
 * services are in place.
 */
#include "app/class_list.h"

#include <memory>

#include "ads/ads_classes.h"
#include "audio/audio_classes.h"
#include "core/core_classes.h"
#include "level/level_classes.h"
#include "menu/menu_classes.h"
#include "platform/engine_classes.h"
#include "platform/nav/nav_classes.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/scene/world.h"
#include "player/player_classes.h"

namespace triform {

// Has no guard against repeated calls itself; GameApp::registerClasses provides one.
void registerAllClasses() {
    registerEngineClasses();
    registerCoreClasses();
    registerAudioClasses();
    registerAdsClasses();
    registerNavClasses();
    registerPhysicsClasses();
    registerPlayerClasses();
    registerLevelClasses();
    registerMenuClasses();
}

void addEngineSystems(World& world) {
    // Physics steps first, so that agents see the bodies where this step left them.
    world.addSystem(std::make_unique<PhysicsSystem>(world));
    // The world owns each system through its unique_ptr, while the system is given the world by
    // reference.
    world.addSystem(std::make_unique<NavigationSystem>(world));
}

}  // namespace triform
