/*
 * Fills the global class registry with the level components, pairing each C++ type with the string
 * that scene data uses for it, and adds the reset of the level manager's shared values.
 */
#include "level/level_classes.h"

#include "level/activate_next_stop.h"
#include "level/beacon.h"
#include "level/change_control.h"
#include "level/destination_script.h"
#include "level/dummy_texture_set.h"
#include "level/enemy.h"
#include "level/enemy_hud.h"
#include "level/game_play_manager.h"
#include "level/goal_guide.h"
#include "level/hit_flash.h"
#include "level/landing_dust.h"
#include "level/level_complete_script.h"
#include "level/level_three.h"
#include "level/pause_script.h"
#include "level/play_traffic_jam.h"
#include "level/ray_cast.h"
#include "level/route_point.h"
#include "level/self_destroy.h"
#include "level/traiffichandler.h"
#include "platform/scene/registry.h"

namespace triform {

void registerLevelClasses() {
    // The lambda initialises a function-local static, so it runs on the first call and is passed
    // over on later ones; the bool exists only to give that initialiser something to store.
    static const bool once = [] {
        Registry& r = Registry::global();
        // The string, not the C++ name, is what scene files refer to: renaming a class must leave
        // its string as it is.
        r.add<GamePlayManager>("GamePlayManager");
        r.add<LandingDust>("LandingDust");
        r.add<Enemy>("Enemy");
        r.add<RayCast>("RayCast");
        r.add<EnemyHud>("EnemyHud");
        r.add<HitFlash>("HitFlash");
        r.add<changeControl>("changeControl");
        r.add<destinationScript>("destinationScript");
        r.add<ActivateNextStop>("ActivateNextStop");
        r.add<PlayTrafficJam>("PlayTrafficJam");
        r.add<LevelThree>("LevelThree");
        r.add<Traiffichandler>("Traiffichandler");
        r.add<DummyTextureSet>("DummyTextureSet");
        r.add<SelfDestroy>("SelfDestroy");
        r.add<LevelCompleteScript>("LevelCompleteScript");
        r.add<PauseScript>("PauseScript");
        r.add<RoutePoint>("RoutePoint");
        r.add<Beacon>("Beacon");
        r.add<GoalGuide>("GoalGuide");
        r.addReset(&GamePlayManager::resetShared);
        return true;
    }();
    (void)once;
}

}  // namespace triform
