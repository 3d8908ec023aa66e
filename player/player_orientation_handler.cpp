/*
 * Polls the watched object's roll each frame and turns a long enough stay on the roof into one
 * Overturned event. onStart picks the watched object; a frame without one does nothing.
 */
#include "player/player_orientation_handler.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace triform {

Event<void()> PlayerOrientationHandler::Overturned;

void PlayerOrientationHandler::onStart() {
    num = 0;
    player = ObjectRef(&object());
}

void PlayerOrientationHandler::onUpdate() {
    const SceneObject* watched = player.get();
    if (!watched) return;
    if (world().time().timeScale() <= 0) return;  // paused: the level stands still
    const float z = watched->transform().localEulerAngles().z;
    zAxis = z;
    // A roll of 120 counts; 90.0005 does not, being within the slack.
    if (z > 90.0f + kBoundSlack && z < 270.0f - kBoundSlack && !gameFail) {
        num += 1;
        if (num == kUpsideDownFrames) {
            // Set before the raise, so handlers already find gameFail true.
            gameFail = true;
            Overturned.raise();
            num = 0;
        }
    }
}

void PlayerOrientationHandler::reflect(ClassBuilder<PlayerOrientationHandler>& c) {
    c.field("player", &PlayerOrientationHandler::player)
        .field("num", &PlayerOrientationHandler::num)
        .field("zAxis", &PlayerOrientationHandler::zAxis)
        .field("gameFail", &PlayerOrientationHandler::gameFail);
}

}  // namespace triform
