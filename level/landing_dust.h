#pragma once
// LandingDust: the self-removal carried by the level manager's landing-dust effect. Once
// enabled it waits `lifetime` seconds of game time, destroys its object and clears the
// manager's `partcheck`, so at most one landing-dust effect is alive at a time.
//
// spawnAt() is what the robot's and dinosaur's character controller calls when its ground test
// says it has just landed.

#include "platform/scene/component.h"
#include "platform/scene/reflect_fwd.h"

namespace triform {

class LandingDust : public Component {
public:
    /// Seconds of game time the effect stays.
    float lifetime = 3.0f;

    void onEnable() override;

    /// Spawns one copy of GamePlayManager::gsh's `ground_particles` at the world position of
    /// `mover`'s first child, with no rotation, unless one is alive (`partcheck`). Returns
    /// whether it spawned.
    static bool spawnAt(SceneObject& mover);

    static void reflect(ClassBuilder<LandingDust>& c);

private:
    Routine removeLater();
};

}  // namespace triform
