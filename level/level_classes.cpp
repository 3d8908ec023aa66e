#include "level/level_classes.h"

#include "level/enemy.h"
#include "level/game_play_manager.h"
#include "level/landing_dust.h"
#include "level/ray_cast.h"
#include "platform/scene/registry.h"

namespace triform {

void registerLevelClasses() {
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<GamePlayManager>("GamePlayManager");
        r.add<LandingDust>("LandingDust");
        r.add<Enemy>("Enemy");
        r.add<RayCast>("RayCast");
        r.addReset(&GamePlayManager::resetShared);
        return true;
    }();
    (void)once;
}

}  // namespace triform
