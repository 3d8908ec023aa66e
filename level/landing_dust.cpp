/*
 * Spawns the landing dust and takes it away again: spawnAt sets the manager's partcheck, and
 * removeLater on the spawned copy clears it. The effect object must therefore carry this
 * component, or the flag stays set and no further dust appears.
 */
#include "level/landing_dust.h"

#include "platform/scene/registry.h"

#include "level/game_play_manager.h"
#include "platform/scene/world.h"

namespace triform {

void LandingDust::onEnable() {
    startRoutine(removeLater());
}

Routine LandingDust::removeLater() {
    co_await waitSeconds(lifetime);
    world().destroy(object());
    if (GamePlayManager* m = GamePlayManager::gsh.get()) m->partcheck = false;
}

bool LandingDust::spawnAt(SceneObject& mover) {
    GamePlayManager* m = GamePlayManager::gsh.get();
    if (!m || m->partcheck) return false;
    SceneObject* effect = m->ground_particles.get();
    if (!effect) return false;
    SceneObject* foot = mover.child(0);
    const Vec3 at = foot ? foot->transform().position() : mover.transform().position();
    SceneObject& copy = mover.world().instantiate(*effect, at, Quat::identity());
    copy.setActive(true);
    // Set only once the copy exists, so a missing effect does not block later landings.
    m->partcheck = true;
    return true;
}

void LandingDust::reflect(ClassBuilder<LandingDust>& c) {
    c.field("lifetime", &LandingDust::lifetime);
}

}  // namespace triform
