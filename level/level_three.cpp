/*
 * Switches the object's box collider by the shared level number, read once at start; an object
 * without one is left alone.
 */
#include "level/level_three.h"

#include "core/game_constatns.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace triform {

void LevelThree::onStart() {
    if (auto* box = object().getComponent<BoxCollider>())
        box->setEnabled(GameConstatns::currentLevelNumber == 3);
}

// Empty because the class has no fields or methods to register.
void LevelThree::reflect(ClassBuilder<LevelThree>&) {}

}  // namespace triform
